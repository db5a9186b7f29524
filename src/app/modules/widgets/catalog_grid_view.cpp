#include "app/modules/widgets/catalog_grid_view.h"

#include "app/helper/device_helper.h"
#include "app/modules/widgets/activity_indicator.h"
#include "platform/network_image_loader.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <QtMath>

namespace {
constexpr qint64 scaledBudgetKb = 64 * 1024;
}

CatalogGridView::CatalogGridView(QWidget *parent) : QAbstractItemView(parent)
{
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    m_scaled.setMaxCost(scaledBudgetKb);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { emit tileActivated(i.row()); });
}

CatalogGridView::~CatalogGridView() = default;

void CatalogGridView::setColumns(Columns columns)
{
    m_columns = columns;
    relayout();
}

int CatalogGridView::columnCount() const
{
    if (m_columns == Columns::Four)
        return 4;
    // Asked at every layout, so a resized window gets its columns.
    const QSize s = window()->size();
    return DeviceHelper::isMobile(qMin(s.width(), s.height())) ? 2 : 3;
}

void CatalogGridView::setLoadingMore(bool loading)
{
    if (m_loadingMore == loading)
        return;
    m_loadingMore = loading;
    updateGeometries();
    viewport()->update();
}

QSize CatalogGridView::tileSize() const
{
    const int columns = columnCount();
    const int width = qMax(1, (viewport()->width() - 2 * inset) / columns);
    return QSize(width, qRound(width / tileRatio));
}

int CatalogGridView::rowCountInGrid() const
{
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    const int columns = columnCount();
    return (count + columns - 1) / columns;
}

int CatalogGridView::contentHeight() const
{
    int height = 2 * inset + rowCountInGrid() * tileSize().height();
    if (m_loadingMore)
        height += 2 * loadMoreRadius + 16;
    return height;
}

QRect CatalogGridView::tileRect(int row) const
{
    const int columns = columnCount();
    const QSize tile = tileSize();
    return QRect(QPoint(inset + (row % columns) * tile.width(),
                        inset + (row / columns) * tile.height() - verticalOffset()),
                 tile);
}

QRect CatalogGridView::loadMoreIndicatorRect() const
{
    if (!m_loadingMore)
        return {};
    const int top = 2 * inset + rowCountInGrid() * tileSize().height() - verticalOffset();
    return QRect(viewport()->width() / 2 - loadMoreRadius, top, 2 * loadMoreRadius, 2 * loadMoreRadius);
}

int CatalogGridView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QRect CatalogGridView::visualRect(const QModelIndex &index) const
{
    return index.isValid() ? tileRect(index.row()) : QRect();
}

QModelIndex CatalogGridView::indexAt(const QPoint &point) const
{
    if (!model())
        return {};
    const QSize tile = tileSize();
    const int x = point.x() - inset;
    const int y = point.y() + verticalOffset() - inset;
    if (x < 0 || y < 0)
        return {};
    const int column = x / tile.width();
    if (column >= columnCount())
        return {};
    const int row = (y / tile.height()) * columnCount() + column;
    return row < model()->rowCount(rootIndex()) ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void CatalogGridView::scrollTo(const QModelIndex &index, ScrollHint)
{
    const QRect r = visualRect(index);
    if (r.isEmpty())
        return;
    if (r.top() < 0)
        verticalScrollBar()->setValue(verticalOffset() + r.top() - inset);
    else if (r.bottom() > viewport()->height())
        verticalScrollBar()->setValue(verticalOffset() + r.bottom() - viewport()->height() + inset);
}

QModelIndex CatalogGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    if (!model() || model()->rowCount(rootIndex()) == 0)
        return {};
    const int count = model()->rowCount(rootIndex());
    const int columns = columnCount();
    int row = currentIndex().isValid() ? currentIndex().row() : -1;
    switch (action) {
    case MoveLeft:
    case MovePrevious:
        row = qMax(0, row - 1);
        break;
    case MoveRight:
    case MoveNext:
        row = qMin(count - 1, row + 1);
        break;
    case MoveUp:
        row = row < 0 ? 0 : qMax(row % columns, row - columns);
        break;
    case MoveDown:
        row = row < 0 ? 0 : qMin(count - 1, row + columns);
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MovePageUp:
        row = qMax(0, row - columns * qMax(1, viewport()->height() / tileSize().height()));
        break;
    case MovePageDown:
        row = qMin(count - 1, row + columns * qMax(1, viewport()->height() / tileSize().height()));
        break;
    }
    return model()->index(qMax(0, row), 0, rootIndex());
}

void CatalogGridView::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(qMax(20, tileSize().height() / 6));
    bar->setPageStep(viewport()->height());
    bar->setRange(0, qMax(0, contentHeight() - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

void CatalogGridView::relayout()
{
    m_scaled.clear();
    updateGeometries();
    viewport()->update();
}

void CatalogGridView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    viewport()->update();
}

void CatalogGridView::reset()
{
    QAbstractItemView::reset();
    m_pressedRow = -1;
    verticalScrollBar()->setValue(0);
    updateGeometries();
    viewport()->update();
}

void CatalogGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    relayout();
}

QString CatalogGridView::scaledKey(const QString &url, const QSize &box)
{
    return url + QLatin1Char('@') + QString::number(box.width()) + QLatin1Char('x') +
           QString::number(box.height());
}

QImage CatalogGridView::keepScaled(const QString &url, const QSize &box, const QImage &full) const
{
    const QImage scaled = full.scaled(full.size().scaled(box, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation);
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
            state = m_states.insert(url, Picture::Loading);
            auto *self = const_cast<CatalogGridView *>(this);
            // The delivered picture is scaled for its tile at once: the view
            // never depends on the loader still holding it, so a picture the
            // loader could not keep is not asked for again and again.
            loader->load(QUrl(url), self, [self, url, box](const QImage &image, const QString &) {
                if (!image.isNull() && !box.isEmpty())
                    self->keepScaled(url, box, image);
                self->m_states.insert(url, image.isNull() ? Picture::Failed : Picture::Ready);
                self->viewport()->update();
            });
        }
    }
    result.state = *state;
    if (result.state != Picture::Ready || box.isEmpty())
        return result;
    if (const QImage *hit = m_scaled.object(scaledKey(url, box))) {
        result.image = *hit;
        return result;
    }
    const QImage full = loader->cached(QUrl(url));
    if (full.isNull()) {
        // Dropped from the loader's memory (or the tile changed size): ask
        // once more, the disk cache answers.
        m_states.remove(url);
        return picture(url, box);
    }
    result.image = keepScaled(url, box, full);
    return result;
}

void CatalogGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    m_animating = false;
    const QRect area = event->rect();
    if (model() && itemDelegate()) {
        const int count = model()->rowCount(rootIndex());
        const int columns = columnCount();
        const int tileHeight = tileSize().height();
        // Only the rows in view.
        const int firstRow = qMax(0, (area.top() + verticalOffset() - inset) / tileHeight);
        const int lastRow = (area.bottom() + verticalOffset() - inset) / tileHeight;
        for (int r = firstRow * columns; r < qMin(count, (lastRow + 1) * columns); ++r) {
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            option.rect = tileRect(r);
            if (!option.rect.intersects(area))
                continue;
            option.state |= QStyle::State_Enabled;
            if (r == m_pressedRow)
                option.state |= QStyle::State_Sunken;
            if (currentIndex().row() == r && hasFocus())
                option.state |= QStyle::State_HasFocus;
            itemDelegate()->paint(&painter, option, model()->index(r, 0, rootIndex()));
        }
    }
    const QRect indicator = loadMoreIndicatorRect();
    if (!indicator.isEmpty()) {
        ActivityIndicator::paint(painter, QRectF(indicator).center(), loadMoreRadius);
        m_animating = true;
    }
    setAnimationRunning(m_animating);
}

void CatalogGridView::setAnimationRunning(bool running)
{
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
        if (isVisible())
            viewport()->update();
        else
            setAnimationRunning(false);
        return;
    }
    QAbstractItemView::timerEvent(event);
}

void CatalogGridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        m_pressedRow = index.row();
        viewport()->update(tileRect(m_pressedRow));
    }
    QAbstractItemView::mousePressEvent(event);
}

void CatalogGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressedRow >= 0) {
        viewport()->update(tileRect(m_pressedRow));
        m_pressedRow = -1;
    }
    QAbstractItemView::mouseReleaseEvent(event);
}

void CatalogGridView::keyPressEvent(QKeyEvent *event)
{
    // Keyboard activation here; the click signal covers the mouse.
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        emit tileActivated(currentIndex().row());
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

bool CatalogGridView::viewportEvent(QEvent *event)
{
    // A drag that leaves the tile cancels its pressed look.
    if (event->type() == QEvent::MouseMove && m_pressedRow >= 0) {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (!tileRect(m_pressedRow).contains(move->position().toPoint())) {
            viewport()->update(tileRect(m_pressedRow));
            m_pressedRow = -1;
        }
    }
    return QAbstractItemView::viewportEvent(event);
}
