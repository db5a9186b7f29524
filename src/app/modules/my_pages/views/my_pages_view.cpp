/*
 * Shows one of three stacked widgets: a shimmer during the first read, a text with an open button
 * when there are no pages, or the grid. A change of the controller's list goes into the model,
 * whose reset leads to updateTiles; showList then picks the widget. updateTiles also runs on
 * scrolling and resizing: it tells the model which rows are in view and emits tilesReady once
 * those have settled and no read is running.
 */
#include "app/modules/my_pages/views/my_pages_view.h"

#include "app/common/ui_kit.h"
#include "app/modules/my_pages/controllers/my_pages_controller.h"
#include "app/modules/my_pages/page_opener.h"
#include "app/modules/my_pages/views/my_page_tile_model.h"
#include "app/modules/print/print_blank_page.h"
#include "app/modules/widgets/card_tiles.h"
#include "app/modules/widgets/shimmer_load_widget.h"
#include "app/modules/widgets/tile_menu.h"
#include "framework/dependency_container.h"
#include "framework/translation_service.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// Two sheets behind the thumbnail: the tile of a book.
void paintBookSheets(QPainter *p, const QRect &picture)
{
    p->save();
    p->setPen(QPen(QColor(0, 0, 0, 0x40), 1));
    // The farthest sheet is painted first, so nearer ones cover it: k = 2 lies 8 pixels right and
    // up, k = 1 lies 4, and the picture's own white sheet comes last at no offset.
    for (int k = 2; k >= 1; --k) {
        const QRect sheet = picture.translated(4 * k, -4 * k);
        p->fillRect(sheet, Qt::white);
        // A stroked rectangle is a pen width larger than its size, so one pixel is taken off each
        // way to match the filled sheet.
        p->drawRect(sheet.adjusted(0, 0, -1, -1));
    }
    p->fillRect(picture, Qt::white);
    p->drawRect(picture.adjusted(0, 0, -1, -1));
    p->restore();
}
} // namespace

// Paints a tile from back to front: card, book sheets, thumbnail, name, and the pressed look over
// everything. The view also uses pictureBox to size thumbnails, so a change to the layout here
// reaches the model too.
class MyPageTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the picture goes in a tile's cell: above the page's name (a
    // book's a little smaller, for the sheets behind it).
    static QRect pictureBox(const QRect &cell, const QFont &font)
    {
        // The strip taken off the bottom must equal nameHeight in paint, or picture and name would
        // overlap or drift apart. A font 14 pixels high gives up 20.
        return CardTiles::inner(cell).adjusted(0, 0, 0, -(QFontMetrics(font).height() + 6));
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect cell = option.rect;
        CardTiles::paintCard(p, cell);
        const QRect inner = CardTiles::inner(cell);
        const QFontMetrics metrics(option.font);
        const int nameHeight = metrics.height() + 6;
        QRect pictureBox = MyPageTileDelegate::pictureBox(cell, option.font);
        const bool book = index.data(MyPageTileModel::IsBookRole).toBool();
        // The farthest sheet sticks out 8 pixels at the top and right, so a book's box gives up
        // just that much on those two sides and the sheets stay inside it.
        if (book)
            pictureBox.adjust(0, 8, -8, 0);
        const QImage thumb = index.data(MyPageTileModel::ThumbnailRole).value<QImage>();
        // Until a thumbnail is there, the tile shows just its card and name.
        if (!thumb.isNull()) {
            // Fits the picture whole, keeping its shape: 200 by 400 in a box of 150 by 150 becomes
            // 75 by 150, then is centred.
            QRect target(QPoint(), thumb.size().scaled(pictureBox.size(), Qt::KeepAspectRatio));
            target.moveCenter(pictureBox.center());
            if (book)
                paintBookSheets(p, target);
            p->drawImage(target, thumb);
        }
        // QRect::bottom() is the last row inside, hence the + 1: with inner rows 0 to 199 and a
        // name height of 20, the name takes rows 180 to 199.
        const QRect nameBox(inner.left(), inner.bottom() - nameHeight + 1, inner.width(), nameHeight);
        p->setPen(UiKit::colours().ink);
        p->setFont(option.font);
        // Cutting the middle of a long name keeps its start and its file extension readable.
        p->drawText(nameBox, Qt::AlignCenter,
                    metrics.elidedText(index.data(MyPageTileModel::NameRole).toString(), Qt::ElideMiddle,
                                       nameBox.width()));
        if (option.state & QStyle::State_Sunken)
            CardTiles::paintPressed(p, cell);
        p->restore();
    }
};

MyPagesView::MyPagesView(QWidget *parent) : QWidget(parent)
{
    // Without a controller the model stays empty and showList ends on the empty page; later uses
    // check for it again.
    m_controller = lookUp<MyPagesController>();
    m_model = new MyPageTileModel(this);

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new ShimmerLoadWidget(this);
    // The first widget added becomes the current one, and showList relies on that: once the
    // placeholder is left, it is not shown again.
    m_stack->addWidget(m_placeholder);

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("myPagesEmpty"));
    auto *column = new QVBoxLayout(m_empty);
    column->setContentsMargins(32, 32, 32, 32);
    column->addStretch(1);
    m_emptyText = new QLabel(m_empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    column->addWidget(m_emptyText);
    column->addSpacing(16);
    // Made without text; retranslate fills it in at the end of the constructor and on a language
    // change.
    m_open = UiKit::filledButton(QString(), UiKit::colours().darkFill, m_empty);
    m_open->setObjectName(QStringLiteral("openPages"));
    connect(m_open, &QPushButton::clicked, this, [this] { PageOpener::instance()->chooseFiles(window()); });
    column->addWidget(m_open, 0, Qt::AlignHCenter);
    column->addStretch(2);
    m_stack->addWidget(m_empty);

    m_grid = new TileGridView(this);
    CardTiles::setUpGrid(m_grid, QStringLiteral("myPagesGrid"));
    m_grid->setShowsDraftMarks(true);
    m_grid->setItemDelegate(new MyPageTileDelegate(m_grid));
    m_grid->setModel(m_model);
    connect(m_grid, &TileGridView::tileActivated, this, &MyPagesView::openTile);
    connect(m_grid, &TileGridView::tileLongPressed, this, &MyPagesView::offerMenu);
    connect(m_grid, &TileGridView::refreshRequested, this, [this] {
        if (m_controller)
            m_controller->getAllPages();
    });
    m_stack->addWidget(m_grid);
    connect(m_model, &MyPageTileModel::tilesFinished, this, &MyPagesView::updateTiles);
    // A new list has to settle afresh, so tilesReady can be emitted again for it.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_shownSettled = false;
        updateTiles();
    });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &MyPagesView::updateTiles);
    // The tiles change size with the grid.
    connect(m_grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, &MyPagesView::updateTiles);

    if (m_controller) {
        MyPagesController *c = m_controller;
        connect(&c->pages, &Observable::changed, this, [this] {
            if (m_controller)
                m_model->setPages(m_controller->pages.value());
            showList();
        });
        // An empty result arrives while isLoading is still true, and a failed read does not touch
        // the list. In both cases it is the end of loading that replaces the placeholder with the
        // empty page.
        connect(&c->isLoading, &Observable::changed, this, &MyPagesView::showList);
        // The signal above reports only later changes, so a list already read is taken over here,
        // before showList looks at the row count.
        m_model->setPages(c->pages.value());
    }
    showList();
    retranslate();
}

MyPagesView::~MyPagesView() = default;

void MyPagesView::showList()
{
    // The placeholder only for the first read: later reads keep the tiles.
    if (m_controller && m_controller->isLoading.value() && m_model->rowCount() == 0 &&
        m_stack->currentWidget() == m_placeholder)
        return;
    m_stack->setCurrentWidget(m_model->rowCount() > 0 ? static_cast<QWidget *>(m_grid) : m_empty);
    // Needed after the switch, because updateTiles does nothing while another widget is current.
    updateTiles();
}

bool MyPagesView::shownTilesReady() const
{
    const auto [first, last] = m_grid->rowsInView();
    // Settled tiles are not enough during a read, as its result may replace them.
    return (!m_controller || !m_controller->isLoading.value()) && m_model->isSettled(first, last);
}

void MyPagesView::updateTiles()
{
    if (m_stack->currentWidget() != m_grid)
        return;
    // Only the size of the box matters, so the cell is placed at the origin. The pixel ratio lets
    // thumbnails be sharp on dense screens.
    m_model->fitThumbnailsTo(
        MyPageTileDelegate::pictureBox(QRect(QPoint(), m_grid->tileSize()), m_grid->font()).size(),
        m_grid->devicePixelRatioF());
    const auto [first, last] = m_grid->rowsInView();
    // Scrolling to rows that are not settled arms tilesReady again; moving among settled rows does
    // not repeat it.
    if (!m_model->isSettled(first, last))
        m_shownSettled = false;
    m_model->showRows(first, last, keptScreens);
    if (!m_shownSettled && shownTilesReady()) {
        // Set before the signal, so a slot that leads back here does not emit it a second time.
        m_shownSettled = true;
        emit tilesReady();
    }
}

void MyPagesView::openTile(int row)
{
    if (m_controller && row >= 0 && row < m_model->rowCount())
        m_controller->openPage(m_model->pageAt(row));
}

void MyPagesView::offerMenu(int row)
{
    if (!m_controller || row < 0 || row >= m_model->rowCount())
        return;
    // A copy, since the list can be replaced while the menu is open; the actions then still mean
    // the page that was pressed, not whatever is now in its row.
    const MyPage page = m_model->pageAt(row);
    QList<TileMenu::Item> items;
    // A book's pages are printed from its own screen, page by page.
    if (!page.isBook)
        items.append({tr_("printBlankPage"),
                      [this, page] { PrintBlankPage::openStored(window(), page.id, page.name); }});
    items.append({tr_("removePageTitle"), [this, id = page.id] {
                      if (m_controller)
                          m_controller->removePage(id);
                  }});
    TileMenu::popup(this, items, m_grid->menuAnchor());
}

void MyPagesView::changeEvent(QEvent *event)
{
    // Only the empty page's texts are stored in widgets; the menu looks its own up each time it
    // opens.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void MyPagesView::retranslate()
{
    m_emptyText->setText(tr_("myPagesEmpty"));
    m_open->setText(tr_("openPages"));
}
