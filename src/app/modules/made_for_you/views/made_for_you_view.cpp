/*
 * Lays out the book's screen (a bar, a row of buttons and a grid of tiles) and ties it to the
 * controller. A level button or a menu entry calls the controller, whose observed level and pages
 * then set the checked button and fill the model. The page to open comes from a model row or is
 * returned by the controller, and goes to GeneratedPages with this view as the context. Without a
 * controller the screen is still built, with an empty grid.
 */
#include "app/modules/made_for_you/views/made_for_you_view.h"

#include "app/common/ui_kit.h"
#include "app/modules/made_for_you/controllers/made_for_you_controller.h"
#include "app/modules/made_for_you/generated_pages.h"
#include "app/modules/made_for_you/made_for_you_book.h"
#include "app/modules/made_for_you/views/generated_tile_model.h"
#include "app/modules/widgets/app_bar.h"
#include "app/modules/widgets/card_tiles.h"
#include "app/modules/widgets/tile_grid_view.h"
#include "app/modules/widgets/tile_menu.h"
#include "framework/dependency_container.h"
#include "framework/translation_service.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A level button: outlined, filled dark while chosen.
QPushButton *levelButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setCheckable(true);
    button->setMinimumHeight(36);
    button->setCursor(Qt::PointingHandCursor);
    // The radius of 18 is half the minimum height of 36, which gives the button fully round ends.
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #9E9E9E; border-radius: 18px; padding: 0 "
                                         "18px; background: white; color: black; font-size: 14px; }"
                                         "QPushButton:checked { background: #52525B; color: white; border-color: "
                                         "#52525B; }"
                                         "QPushButton:focus { border: 2px solid #0284C7; }"));
    return button;
}
} // namespace

MadeForYouView::MadeForYouView(QWidget *parent) : QWidget(parent)
{
    // May be null, so each later use checks it first. It is set before retranslate(), which reads
    // its pages.
    m_controller = lookUp<MadeForYouController>();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new AppBar(this);
    m_bar->showBackButton();
    m_bar->setCentredTitle(true);
    m_bar->setBackground(UiKit::colours().screenBackground);
    column->addWidget(m_bar);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(8);
    m_levelGroup = new QButtonGroup(this);
    m_levelGroup->setExclusive(true);
    for (const PageLevel level : allPageLevels) {
        QPushButton *button = levelButton(this);
        button->setObjectName(QStringLiteral("level%1").arg(int(level)));
        // The level's number is the button's id: idClicked hands it back as the level, and
        // button() finds the button from the controller's value.
        m_levelGroup->addButton(button, int(level));
        m_levels.append(button);
        row->addWidget(button);
    }
    row->addStretch(1);
    m_newPage = UiKit::filledButton(QString(), UiKit::colours().darkFill, this);
    m_newPage->setObjectName(QStringLiteral("newPage"));
    row->addWidget(m_newPage);
    column->addLayout(row);

    m_model = new GeneratedTileModel(this);
    m_grid = new TileGridView(this);
    CardTiles::setUpGrid(m_grid, QStringLiteral("madeForYouGrid"));
    // Nothing to reload: the book is made here.
    m_grid->setGestures(TileGridView::LongPress | TileGridView::DragScroll);
    m_grid->setInset(12);
    m_grid->setShowsDraftMarks(true);
    m_grid->setItemDelegate(new GeneratedTileDelegate(m_grid));
    m_grid->setModel(m_model);
    column->addWidget(m_grid, 1);

    connect(m_grid, &TileGridView::tileActivated, this, [this](int row) {
        // pageAt() needs a row inside the list, so the row is checked here first.
        if (row >= 0 && row < m_model->rowCount())
            GeneratedPages::open(m_model->pageAt(row), this);
    });
    connect(m_grid, &TileGridView::tileLongPressed, this, &MadeForYouView::offerMenu);
    connect(m_newPage, &QPushButton::clicked, this, [this] {
        // newPage() also puts the page first in the grid, so it is there when the user comes back.
        if (m_controller)
            GeneratedPages::open(m_controller->newPage(), this);
    });
    // idClicked comes from clicks, not from setChecked(), so the level observer below cannot loop
    // back into setLevel().
    connect(m_levelGroup, &QButtonGroup::idClicked, this, [this](int level) {
        if (m_controller)
            m_controller->setLevel(PageLevel(level));
    });
    if (m_controller) {
        MadeForYouController *c = m_controller;
        observe(this, {&c->pages()}, [this, c] { m_model->setPages(c->pages().value()); });
        observe(this, {&c->level()}, [this, c] {
            if (QAbstractButton *b = m_levelGroup->button(c->level().value()))
                b->setChecked(true);
        });
    }
    // Needs the bar, buttons, grid and model, so it runs after all of them exist.
    retranslate();
}

void MadeForYouView::offerMenu(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A copy, because the menu's actions run later, when the model may have been refilled and a
    // reference into its list would dangle.
    const PageSpec spec = m_model->pageAt(row);
    const QList<TileMenu::Item> items{
        {tr_("printBlankPage"), [this, spec] { GeneratedPages::printBlank(window(), spec); }},
        {tr_("moreLikeThis"), [this, spec] {
             // moreLike() switches the grid to the page's level and puts the new page first before
             // it is opened.
             if (m_controller)
                 GeneratedPages::open(m_controller->moreLike(spec), this);
         }}};
    TileMenu::popup(this, items, m_grid->menuAnchor());
}

void MadeForYouView::retranslate()
{
    m_bar->setTitle(tr_("madeForYou"));
    m_bar->backButton()->setAccessibleName(tr_("back"));
    // The buttons were appended in the order of allPageLevels, so one index serves both lists.
    for (int i = 0; i < m_levels.size(); ++i)
        m_levels[i]->setText(MadeForYouBook::levelName(allPageLevels[i]));
    m_newPage->setText(tr_("newPage"));
    m_grid->setAccessibleName(tr_("madeForYou"));
    // Tile titles are looked up in data(), so setting the same pages again resets the model and
    // makes the grid read them in the new language.
    m_model->setPages(m_controller ? m_controller->pages().value() : QList<PageSpec>());
}

void MadeForYouView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void MadeForYouView::paintEvent(QPaintEvent *)
{
    // Fills the space around the buttons with the same colour as the bar.
    QPainter(this).fillRect(rect(), UiKit::colours().screenBackground);
}
