/*
 * Shows a list of drafts as a grid of tiles, and reopens, reloads or offers a menu for them. The
 * controller's list is copied into the tile model; model resets, finished reads, scrolling and
 * resizing all lead to updateTiles(), which tells the model what is on screen and signals once
 * those tiles can be painted. The delegate takes a tile's content from model roles, and its
 * pictureBox() also sets the size thumbnails are read at. Reading a draft to open it runs through
 * futures that come back to the view.
 */
#include "app/modules/draft_image/views/draft_image_view.h"

#include "app/common/ui_kit.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/draft_image/views/draft_tile_model.h"
#include "app/modules/made_for_you/generated_pages.h"
#include "app/modules/made_for_you/made_for_you_book.h"
#include "app/modules/print/print_blank_page.h"
#include "app/modules/widgets/card_tiles.h"
#include "app/modules/widgets/empty_note.h"
#include "app/modules/widgets/paint/paint_content_loader.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/modules/widgets/shimmer_load_widget.h"
#include "app/modules/widgets/tile_menu.h"
#include "app/providers/draft_image_provider.h"
#include "framework/dependency_container.h"
#include "framework/router.h"
#include "framework/translation_service.h"

#include <QEvent>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyledItemDelegate>

namespace {
// A picture frame with a torn corner: the tile of a draft whose picture
// cannot be read.
void paintBroken(QPainter *p, const QRect &box)
{
    // The mark takes a third of the box's shorter side, and its pen a fourteenth of that but at
    // least 2: a box of 300 by 210 gives a side of 70 and a pen of 5.
    const int side = qMin(box.width(), box.height()) / 3;
    QRect r(0, 0, side, side);
    r.moveCenter(box.center());
    QPen pen(QColor(0, 0, 0, 0x61), qMax(2, side / 14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    QPainterPath frame;
    frame.moveTo(r.left(), r.top());
    frame.lineTo(r.right(), r.top());
    frame.lineTo(r.right(), r.center().y());
    frame.lineTo(r.center().x() + side / 6, r.center().y() + side / 8);
    frame.lineTo(r.center().x() - side / 8, r.center().y() - side / 10);
    frame.lineTo(r.left(), r.center().y() + side / 5);
    frame.closeSubpath();
    p->drawPath(frame);
    QPainterPath lower;
    // The torn edge repeats the zigzag of the upper piece further down, at the same x positions,
    // which leaves the gap between them: with a side of 70 it is 11 to 15 pixels high.
    lower.moveTo(r.left(), r.center().y() + side / 2.8);
    lower.lineTo(r.center().x() - side / 8, r.center().y() + side / 12);
    lower.lineTo(r.center().x() + side / 6, r.center().y() + side / 3);
    lower.lineTo(r.right(), r.center().y() + side / 5);
    lower.lineTo(r.right(), r.bottom());
    lower.lineTo(r.left(), r.bottom());
    lower.closeSubpath();
    p->drawPath(lower);
}
} // namespace

// The tile of a draft: its picture, and beneath it the page's title and
// when the draft last changed.
class DraftTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont titleFont(const QFont &base)
    {
        QFont f = base;
        f.setWeight(QFont::Medium);
        return f;
    }
    static QFont timeFont(const QFont &base)
    {
        QFont f = base;
        // QFontInfo gives the size in pixels even when the base font was set in points, where
        // QFont::pixelSize() would return -1. A base of 14 gives 12, and one of 11 stops at 10.
        f.setPixelSize(qMax(10, QFontInfo(base).pixelSize() - 2));
        return f;
    }
    // Where the picture goes in a tile's cell: above the two lines of text.
    static QRect pictureBox(const QRect &cell, const QFont &base)
    {
        // The 6 pays for the gaps paint() puts around the text. With a title 16 high and a time 14
        // high, 36 is cut off: the time line ends 34 below the picture, 2 above the card's inner
        // edge. Change the offsets in paint() and this sum together.
        const int text = QFontMetrics(titleFont(base)).height() + QFontMetrics(timeFont(base)).height() + 6;
        return CardTiles::inner(cell).adjusted(0, 0, 0, -text);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect cell = option.rect;
        CardTiles::paintCard(p, cell);
        const QRect inner = CardTiles::inner(cell);
        const QRect picture = pictureBox(cell, option.font);
        const auto state = DraftTileModel::TileState(index.data(DraftTileModel::StateRole).toInt());
        const QImage thumb = index.data(DraftTileModel::ThumbnailRole).value<QImage>();
        // A thumbnail is painted whatever the state says. A tile with neither a thumbnail nor the
        // Broken state shows its card and text, with the picture area left bare.
        if (!thumb.isNull()) {
            // Only the proportions of the thumbnail count, not its pixel size: one of 200 by 100
            // in a box of 120 by 120 is drawn at 120 by 60, centred.
            QRect target(QPoint(), thumb.size().scaled(picture.size(), Qt::KeepAspectRatio));
            target.moveCenter(picture.center());
            p->drawImage(target, thumb);
        } else if (state == DraftTileModel::Broken) {
            paintBroken(p, picture);
        }
        const QFont title = titleFont(option.font);
        const QFont time = timeFont(option.font);
        const int titleHeight = QFontMetrics(title).height();
        QRect line(inner.left(), picture.bottom() + 5, inner.width(), titleHeight);
        p->setFont(title);
        p->setPen(UiKit::colours().ink);
        p->drawText(line, Qt::AlignCenter,
                    QFontMetrics(title).elidedText(index.data(DraftTileModel::TitleRole).toString(),
                                                   Qt::ElideRight, line.width()));
        line = QRect(inner.left(), line.bottom() + 1, inner.width(), QFontMetrics(time).height());
        p->setFont(time);
        p->setPen(UiKit::colours().inkMuted);
        p->drawText(line, Qt::AlignCenter, index.data(DraftTileModel::ChangedRole).toString());
        if (option.state & QStyle::State_Sunken)
            CardTiles::paintPressed(p, cell);
        p->restore();
    }
};

DraftImageView::DraftImageView(QWidget *parent) : QWidget(parent)
{
    m_controller = lookUp<DraftImageController>();
    m_model = new DraftTileModel(this);

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new ShimmerLoadWidget(this);
    // The order of the two addWidget calls matters: the placeholder becomes index 0 and the grid
    // index 1, the numbers used when isLoading changes.
    m_stack->addWidget(m_placeholder);

    m_grid = new TileGridView(this);
    CardTiles::setUpGrid(m_grid, QStringLiteral("draftGrid"));
    m_grid->setItemDelegate(new DraftTileDelegate(m_grid));
    m_grid->setModel(m_model);
    connect(m_grid, &TileGridView::tileActivated, this, &DraftImageView::openTile);
    connect(m_grid, &TileGridView::tileLongPressed, this, &DraftImageView::offerMenu);
    connect(m_grid, &TileGridView::refreshRequested, this, &DraftImageView::refresh);
    // The times are told in the current language.
    connect(&TranslationService::instance(), &TranslationService::languageChanged, m_grid->viewport(),
            qOverload<>(&QWidget::update));
    m_stack->addWidget(m_grid);
    // No drafts: how one is made. Over the grid, which can still be pulled.
    m_emptyNote = new EmptyNote(m_grid);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DraftImageView::refreshEmptyNote);

    // The small activity spinner (radius 10, on a white disc) shown while a
    // pull reloads the list.
    m_spinner = UiKit::spinner(10, this);
    m_spinner->setDisc(16);
    m_spinner->hide();
    connect(m_model, &DraftTileModel::tilesFinished, this, &DraftImageView::updateTiles);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A new list has to announce itself afresh, so the flag is dropped before updateTiles()
        // looks at the new rows.
        m_shownSettled = false;
        updateTiles();
    });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &DraftImageView::updateTiles);
    // The tiles change size with the grid.
    connect(m_grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, &DraftImageView::updateTiles);
    if (m_controller) {
        DraftImageController *c = m_controller;
        connect(&c->draftImages, &Observable::changed, this, [this] {
            if (m_controller)
                m_model->setDrafts(m_controller->draftImages.value());
        });
        connect(&c->isLoading, &Observable::changed, this, [this] {
            m_stack->setCurrentIndex(m_controller && m_controller->isLoading.value() ? 0 : 1);
            refreshEmptyNote();
        });
        // The connections above hear only of later changes, so what the controller already holds
        // is taken over by hand.
        m_model->setDrafts(c->draftImages.value());
        m_stack->setCurrentIndex(c->isLoading.value() ? 0 : 1);
    }
    layoutGrid();
    refreshEmptyNote();
}

DraftImageView::~DraftImageView() = default;

void DraftImageView::refreshEmptyNote()
{
    // While a read is running an empty list proves nothing, so the note gets its text only once
    // loading is over and there are still no rows.
    const bool loading = m_controller && m_controller->isLoading.value();
    m_emptyNote->showText(!loading && m_model->rowCount() == 0 ? tr_("draftsEmpty") : QString());
}

void DraftImageView::changeEvent(QEvent *event)
{
    // The note holds a text already translated, so it has to be set again; the tiles look their
    // times up at each paint and need only a repaint.
    if (event->type() == QEvent::LanguageChange)
        refreshEmptyNote();
    QWidget::changeEvent(event);
}

bool DraftImageView::isRefreshing() const
{
    // The spinner doubles as the flag of a running pull: refresh() tests the same visibility
    // before it starts another read.
    return m_spinner->isVisible();
}

void DraftImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

void DraftImageView::layoutGrid()
{
    // The spinner is in no layout and is centred by hand at each resize: 32 wide in a view of 400,
    // it stands at x 184.
    m_spinner->move((width() - m_spinner->width()) / 2, 12);
    updateTiles();
}

std::pair<int, int> DraftImageView::shownRows() const
{
    const int count = m_model->rowCount();
    const QSize cell = m_grid->tileSize();
    const int top = qMax(0, m_grid->verticalScrollBar()->value());
    const int height = qMax(1, m_grid->viewport()->height());
    const int columns = m_grid->columnCount();
    // Whole rows are counted, even when partly visible. With cells 200 high, 4 columns, a scroll
    // of 250 and a viewport of 500, first is 1 * 4 = 4 and last is (749 / 200 + 1) * 4 - 1 = 15.
    // The -1 on the bottom pixel keeps out a row that starts just where the viewport ends. The
    // cell height is a divisor and must not be 0.
    const int first = top / cell.height() * columns;
    const int last = ((top + height - 1) / cell.height() + 1) * columns - 1;
    // Clamped to the list: with 10 tiles a last of 15 becomes 9, and an empty list gives {0, -1}.
    return {qMin(first, count), qMin(last, count - 1)};
}

bool DraftImageView::shownTilesReady() const
{
    const auto [first, last] = shownRows();
    // The loading test is needed because the tiles of the old list can be settled while a new one
    // is still being read.
    return (!m_controller || !m_controller->isLoading.value()) && m_model->isSettled(first, last);
}

void DraftImageView::updateTiles()
{
    // The size comes from the delegate's own pictureBox(), so thumbnails match the area they are
    // painted in; it goes first, before the model is asked about its rows.
    m_model->fitThumbnailsTo(
        DraftTileDelegate::pictureBox(QRect(QPoint(), m_grid->tileSize()), m_grid->font()).size(),
        m_grid->devicePixelRatioF());
    const auto [first, last] = shownRows();
    // The flag makes tilesReady a signal of change: scrolling among settled tiles does not repeat
    // it, while reaching an unsettled one clears the flag, so the signal comes again when the rows
    // on screen are ready.
    if (!m_model->isSettled(first, last))
        m_shownSettled = false;
    m_model->showRows(first, last, keptScreens);
    if (!m_shownSettled && shownTilesReady()) {
        m_shownSettled = true;
        emit tilesReady();
    }
}

void DraftImageView::refresh()
{
    if (!m_controller || m_spinner->isVisible())
        return;
    m_spinner->start();
    // Passing the view as context runs the callback in its thread, and drops it if the view is
    // destroyed before the read ends.
    m_controller->getAllDraftIds().then(this, [this] { m_spinner->stop(); });
}

void DraftImageView::offerMenu(int row)
{
    if (!m_controller || row < 0 || row >= m_model->rowCount())
        return;
    // The actions keep the draft's id, not its row: the list may be reloaded while the menu is
    // open, and the row could then belong to another draft.
    const qint64 id = m_model->idAt(row);
    QList<TileMenu::Item> items{
        {tr_("printBlankPage"), [this, id] { PrintBlankPage::openDraft(window(), id); }}};
    // The draft of a generated page: another page of its kind and level.
    if (const std::optional<PageSpec> spec = PageSpec::fromPageId(id))
        items.append({tr_("moreLikeThis"),
                      [this, spec] { GeneratedPages::open(MadeForYouBook::moreLike(*spec), this); }});
    // The controller is tested again inside the action, which runs only when the user picks it,
    // later than the test at the top.
    items.append({tr_("deleteTitle"), [this, id] {
                      if (m_controller)
                          m_controller->deleteDraftImage(id);
                  }});
    TileMenu::popup(this, items, m_grid->menuAnchor());
}

void DraftImageView::openTile(int row)
{
    // A broken tile has nothing to open, and m_opening turns away further taps until the read
    // under way has ended, so a double tap does not open two screens.
    if (row < 0 || row >= m_model->rowCount() || m_model->stateAt(row) == DraftTileModel::Broken || m_opening)
        return;
    // The list holds no pictures: what the draft reopens from (its layers,
    // or its full picture) is read now, for this draft only.
    m_opening = true;
    // A generated page's lines print from its document, made again from its id.
    PaintContentLoader::readDraft(m_model->idAt(row))
        .then(QtFuture::Launch::Async,
              [](const std::optional<DraftOpening> &draft) {
                  // Launch::Async moves this step to a pool thread, so making the lines does not
                  // hold up the interface. A draft that was not found goes on with an empty line
                  // source.
                  return std::pair{draft, draft ? GeneratedPages::linesOfId(draft->id) : PageLineSource()};
              })
        .then(this,
              [this](const std::pair<std::optional<DraftOpening>, PageLineSource> &opened) {
                  // Cleared before the early return, so that a missing draft leaves the other
                  // tiles open to taps; a failed read skips this step, and onFailed clears the
                  // flag instead.
                  m_opening = false;
                  Router *router = Router::instance();
                  const auto &[draft, lines] = opened;
                  if (!router || !draft)
                      return;
                  // The callback takes its own copies, because the pair it is handed here lasts
                  // only for this call.
                  router->to<PaintWidget>([draft = *draft, lines] { return new PaintWidget(draft, lines); });
              })
        .onFailed(this, [this] { m_opening = false; });
}
