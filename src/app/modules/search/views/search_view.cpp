/*
 * Builds the search screen: a white bar with a back button and a text field, then a notice about
 * the catalog's reach, then a grid of results. The screen keeps no results itself: each change of
 * the field goes to the controller's newSearch(), and the grid is built on the controller's image
 * list. The controller's reach state also picks the words an empty grid shows.
 */
#include "app/modules/search/views/search_view.h"

#include "app/common/icons.h"
#include "app/common/ui_kit.h"
#include "app/modules/search/controllers/search_controller.h"
#include "app/modules/widgets/catalog_grid_panel.h"
#include "app/modules/widgets/catalog_notice.h"
#include "app/modules/widgets/empty_note.h"
#include "framework/dependency_container.h"
#include "framework/router.h"
#include "framework/translation_service.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

SearchView::SearchView(QWidget *parent) : QWidget(parent)
{
    m_controller = lookUp<SearchController>();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("searchBar"));
    bar->setFixedHeight(56);
    // A child widget does not paint its palette's window colour unless asked; without this the
    // background drawn in paintEvent would show through the bar.
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, Qt::white);
    bar->setPalette(barPalette);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(8);
    m_back = new QToolButton(bar);
    m_back->setAutoRaise(true);
    m_back->setIcon(Icons::arrowBack(UiKit::colours().ink));
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(40, 40);

    connect(m_back, &QToolButton::clicked, this, [] {
        if (Router *router = Router::instance())
            router->back();
    });
    row->addWidget(m_back);

    m_field = new QLineEdit(bar);
    m_field->setPlaceholderText(QStringLiteral("Search...")); // the same in every language
    m_field->setFrame(false);
    QFont f = m_field->font();
    f.setPixelSize(18);
    m_field->setFont(f);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: white; color: black; }"
                                          "QLineEdit:hover { background: white; }"));
    // Set before textChanged is connected below, so taking over the controller's text does not
    // start a new search, which would clear its list and reset paging.
    m_field->setText(m_controller->searchTextController().value());
    row->addWidget(m_field, 1);
    column->addWidget(bar);

    m_panel =
        CatalogGridPanel::forPagedList(m_controller, &m_controller->images(), CatalogGridPanel::Tiles::Pages,
                                       CatalogGridView::Columns::Responsive, QString(), this);
    SearchController *c = m_controller;
    column->addWidget(new CatalogNotice(
        c->reach(), [c] { c->retry(); }, this));
    column->addWidget(m_panel, 1);
    // Before a search, with none found, and offline: what the grid says.
    m_panel->setEmptyText([c]() -> QString {
        // Read anew at each call. Only Reached leaves the switch, so "no result" is never claimed
        // while the catalog's state is unknown or it could not be reached.
        switch (c->reach()->state().value()) {
        case CatalogReach::State::Unknown:
            return tr_("searchHint");
        case CatalogReach::State::Unreachable:
            return tr_("searchNeedsCatalog");
        case CatalogReach::State::Failed:
            return {};
        case CatalogReach::State::Reached:
            break;
        }
        return tr_("searchNoResult").arg(c->searchTextController().value());
    });
    // The reach state can change while the list stays empty, so the note is asked for again at
    // each change.
    observe(m_panel, {&c->reach()->state()}, [this] { m_panel->refreshEmptyNote(); });

    // Typing "cat" starts three searches, for "c", "ca" and "cat"; the controller drops the
    // answers to the earlier ones.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_controller)
            m_controller->newSearch(text);
    });
    setFocusProxy(m_field);
    // Needs the button, field and panel to exist already, so it comes after all three are made;
    // later language changes run it again.
    nameControls();
    connect(&TranslationService::instance(), &TranslationService::languageChanged, this,
            &SearchView::nameControls);
    // Esc leaves, as the back control does (Alt+Left too), whatever notice
    // shows; from the field as well: it has no use for it.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        auto *leave = new QShortcut(keys, this);
        // Active while the focus is on this view or a child of it, which covers the text field.
        leave->setContext(Qt::WidgetWithChildrenShortcut);
        connect(leave, &QShortcut::activated, this, [this] {
            if (Router *router = Router::instance())
                router->leaveFrom(this);
        });
    }
}

void SearchView::nameControls()
{
    m_back->setToolTip(tr_("back"));
    m_back->setAccessibleName(tr_("back"));
    // The hint reads the same in every language; the name does not.
    m_field->setAccessibleName(tr_("search"));
    m_panel->setAccessibleName(tr_("searchResults"));
    setAccessibleName(tr_("search"));
}

// The zero timer puts off the focus change until control is back in the event loop, after this
// show event is handled. With the field as its context, the call is dropped if the field is
// destroyed first.
void SearchView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The field takes the keyboard focus when the screen opens.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
}

void SearchView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), UiKit::colours().screenBackground);
}
