/*
 * Keeps the pictures of a tile grid scaled to the size they are painted at, and runs the load-more
 * indicator below the last row. picture() is asked while painting: it records a state per address,
 * starts a load on first sight, and answers from the cache of scaled copies when it can. A
 * finished load stores its scaled copy and state and then repaints, which leads back to picture().
 * Painting also decides whether the animation timer runs, so the timer stops by itself once
 * nothing moves.
 */
#include "app/modules/widgets/catalog_grid_view.h"

#include "app/helper/cache_budgets.h"
#include "app/helper/device_helper.h"
#include "app/modules/widgets/activity_indicator.h"
#include "platform/network_image_loader.h"

#include <QPainter>
#include <QTimerEvent>
#include <QtMath>

namespace {
// The cache counts its cost in kilobytes, so the budget is divided by 1024 just as the cost of
// each picture is in keepScaled().
constexpr qint64 scaledBudgetKb = CacheBudgets::gridScaledBytes / 1024;
}

CatalogGridView::CatalogGridView(QWidget *parent) : TileGridView(parent)
{
    TileGridView::setInset(inset);
    m_scaled.setMaxCost(scaledBudgetKb);
}

CatalogGridView::~CatalogGridView() = default;

void CatalogGridView::setColumns(Columns columns)
{
    setMinimumTileWidth(columns == Columns::Large ? largeTileWidth : standardTileWidth);
}

void CatalogGridView::setLoadingMore(bool loading)
{
    if (m_loadingMore == loading)
        return;
    m_loadingMore = loading;
    // footerHeight() depends on the flag just set, so the geometry has to be worked out again
    // before the repaint.
    updateGeometries();
    viewport()->update();
}

int CatalogGridView::footerHeight() const
{
    return m_loadingMore ? 2 * loadMoreRadius + 16 : 0;
}

QRect CatalogGridView::loadMoreIndicatorRect() const
{
    if (!m_loadingMore)
        return {};
    // This is in viewport coordinates, so the scroll offset is taken off. With an inset of 8, 5
    // rows of 200 and a scroll of 900, the top is 16 + 1000 - 900 = 116.
    const int top = 2 * inset + rowCountInGrid() * tileSize().height() - verticalOffset();
    return QRect(viewport()->width() / 2 - loadMoreRadius, top, 2 * loadMoreRadius, 2 * loadMoreRadius);
}

void CatalogGridView::relayout()
{
    // The keys contain the box size, so copies made for the old tile size would no longer be found
    // and would only use up the budget.
    m_scaled.clear();
    TileGridView::relayout();
}

QString CatalogGridView::scaledKey(const QString &url, const QSize &box)
{
    return url + QLatin1Char('@') + QString::number(box.width()) + QLatin1Char('x') +
           QString::number(box.height());
}

QImage CatalogGridView::keepScaled(const QString &url, const QSize &box, const QImage &full) const
{
    // The target size is fitted first and already has the right proportions, so the scaling itself
    // may ignore them. A picture of 800 x 600 in a box of 200 x 200 becomes 200 x 150.
    const QImage scaled = full.scaled(full.size().scaled(box, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation);
    // The cache owns the inserted copy and deletes it at once if it alone exceeds the budget, so
    // the caller gets `scaled` and not the cached pointer. The minimum cost of 1 keeps pictures
    // under a kilobyte from counting as free.
    m_scaled.insert(scaledKey(url, box), new QImage(scaled), qMax<qint64>(1, scaled.sizeInBytes() / 1024));
    return scaled;
}

CatalogGridView::Picture CatalogGridView::picture(const QString &url, const QSize &box) const
{
    Picture result;
    auto *loader = NetworkImageLoader::instance();
    auto state = m_states.constFind(url);
    if (state == m_states.constEnd()) {
        // First sight of this address.
        if (!loader->cached(QUrl(url)).isNull()) {
            state = m_states.insert(url, Picture::Ready);
        } else {
            // Recorded before the request starts, so that repaints during the load find an entry
            // and do not ask again.
            state = m_states.insert(url, Picture::Loading);
            auto *self = const_cast<CatalogGridView *>(this);
            // The delivered picture is scaled for its tile at once: the view
            // never depends on the loader still holding it, so a picture the
            // loader could not keep is not asked for again and again.
            loader->load(QUrl(url), self, [self, url, box](const QImage &image, const QString &) {
                if (!image.isNull() && !box.isEmpty())
                    self->keepScaled(url, box, image);
                // A failed address keeps its entry, so later paints report the failure without
                // another request.
                self->m_states.insert(url, image.isNull() ? Picture::Failed : Picture::Ready);
                self->viewport()->update();
            });
        }
    }
    result.state = *state;
    if (result.state != Picture::Ready || box.isEmpty())
        return result;
    if (const QImage *hit = m_scaled.object(scaledKey(url, box))) {
        // Copied at once, because the pointer belongs to the cache and a later insert may delete
        // its picture.
        result.image = *hit;
        return result;
    }
    const QImage full = loader->cached(QUrl(url));
    if (full.isNull()) {
        // Dropped from the loader's memory (or the tile changed size): ask
        // once more, the disk cache answers.
        m_states.remove(url);
        // With the entry gone, the call below takes the first-sight branch again. If the picture
        // is still absent there, it is recorded as loading and requested.
        return picture(url, box);
    }
    result.image = keepScaled(url, box, full);
    return result;
}

void CatalogGridView::paintEvent(QPaintEvent *event)
{
    // Cleared before each paint and set again by whatever moves, so after painting it tells
    // whether another frame is needed.
    m_animating = false;
    TileGridView::paintEvent(event);
    setAnimationRunning(m_animating);
}

void CatalogGridView::paintFooter(QPainter &painter)
{
    const QRect indicator = loadMoreIndicatorRect();
    if (!indicator.isEmpty()) {
        ActivityIndicator::paint(painter, QRectF(indicator).center(), loadMoreRadius);
        m_animating = true;
    }
}

void CatalogGridView::setAnimationRunning(bool running)
{
    // A timer id of 0 means that none runs, so repeated calls neither start a second timer nor
    // stop one twice.
    if (running && !m_timer)
        m_timer = startTimer(ActivityIndicator::frameMs);
    else if (!running && m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
}

void CatalogGridView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer) {
        // A hidden view gets no paint that could stop the timer, so it is stopped here. The next
        // paint starts it again if something still moves.
        if (isVisible())
            viewport()->update();
        else
            setAnimationRunning(false);
        return;
    }
    // Timers of the base classes share this handler and must reach them.
    TileGridView::timerEvent(event);
}
