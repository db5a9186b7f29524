/*
 * Shows the list of components beside the licence text of the selected one. The table from
 * components() fills the list and also serves the selection handler, so a row number is an index
 * into that table and the two must keep the same order. Texts are read from the Qt resources at
 * each selection and are not cached.
 */
#include "app/modules/setting/views/widgets/licenses_page.h"

#include "app/modules/widgets/app_bar.h"

#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

QList<LicensesPage::Component> LicensesPage::components()
{
    return {
        {QStringLiteral("Qt 6 (Core, Gui, Widgets, Network, Sql, Concurrent)"), QStringLiteral(":/licenses/qt6-base.txt")},
        {QStringLiteral("Qt 6 Svg"), QStringLiteral(":/licenses/qt6-svg.txt")},
        {QStringLiteral("SQLite"), QStringLiteral(":/licenses/sqlite.txt")},
        {QStringLiteral("DejaVu fonts"), QStringLiteral(":/licenses/dejavu-fonts.txt")},
    };
}

LicensesPage::LicensesPage(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new AppBar(this);
    bar->showBackButton();
    bar->setTitle(QStringLiteral("Licenses"));
    column->addWidget(bar);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 12, 12, 12);
    m_list = new QListWidget(this);
    m_list->setMaximumWidth(300);
    m_text = new QTextBrowser(this);
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    row->addWidget(m_list);
    row->addWidget(m_text, 1);
    column->addLayout(row, 1);
    const auto list = components();
    for (const Component &c : list)
        m_list->addItem(c.name);
    // The handler holds its own copy of the table, as the local one ends with the constructor. The
    // row is -1 when nothing is current.
    connect(m_list, &QListWidget::currentRowChanged, this, [this, list](int row) {
        if (row < 0 || row >= list.size())
            return;
        QFile f(list.at(row).resource);
        // Set as plain text, so angle brackets in a licence are not taken for markup.
        m_text->setPlainText(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                                          : QStringLiteral("The licence text is missing from this build."));
    });
    // Has to come after the connect: going from row -1 to 0 fires the handler, which fills in the
    // first text.
    m_list->setCurrentRow(0);
}
