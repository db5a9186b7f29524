#include "app/modules/language/views/language_view.h"

#include "app/common/icons.h"
#include "app/modules/language/controllers/language_controller.h"
#include "app/modules/widgets/app_bar.h"
#include "framework/dependency_container.h"
#include "framework/translation_service.h"

#include <QEvent>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// Puts the check mark at the end of the row.
class TrailingMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Right;
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
};
} // namespace

QList<LanguageView::Entry> LanguageView::entries()
{
    return {{QString::fromUtf8("Tiếng Việt"), QLocale(QLocale::Vietnamese, QLocale::Vietnam), QStringLiteral("vi")},
            {QStringLiteral("English"), QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("en")}};
}

LanguageView::LanguageView(QWidget *parent) : QWidget(parent)
{
    lookUp<LanguageController>();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new AppBar(this);
    bar->setBackground(Qt::white);
    bar->showBackButton(26);
    bar->setCentredTitle(true);
    bar->setTitle(QStringLiteral("Language")); // the same in every language
    setAccessibleName(bar->title());
    column->addWidget(bar);

    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setAccessibleName(bar->title());
    m_list->setIconSize(QSize(24, 24));
    m_list->setItemDelegate(new TrailingMarkDelegate(m_list));
    m_list->setLayoutDirection(Qt::LeftToRight);
    m_list->setStyleSheet(
        QStringLiteral("QListWidget::item { padding: 14px 4px; border-bottom: 1px solid #E0E0E0; }"
                       "QListWidget::item:selected { background: #E8F5E9; color: black; }"));
    auto *margin = new QVBoxLayout;
    margin->setContentsMargins(12, 12, 12, 12);
    margin->addWidget(m_list);
    column->addLayout(margin, 1);
    for (const Entry &e : entries())
        m_list->addItem(e.text);
    refreshMarks();
    auto activate = [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        if (row < 0)
            return;
        // The controller of this route; the view goes away with the back step.
        lookUp<LanguageController>()->updateLanguageMode(entries().at(row).locale);
    };
    connect(m_list, &QListWidget::itemClicked, this, activate);
    connect(m_list, &QListWidget::itemActivated, this, activate);
}

int LanguageView::markedEntry() const
{
    // The language the texts are shown in: the current one, else the
    // fallback that the texts then come from (nothing chosen yet, and a
    // system language of neither entry).
    const TranslationService &texts = TranslationService::instance();
    const QList<Entry> list = entries();
    for (const std::optional<QLocale> &locale : {texts.locale(), texts.fallbackLocale()}) {
        if (!locale)
            continue;
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).locale.language() == locale->language())
                return i;
        }
    }
    return -1;
}

void LanguageView::refreshMarks()
{
    const int marked = markedEntry();
    const QIcon check = Icons::check(QColor(0xFF4CAF50));
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        item->setData(Qt::UserRole, i == marked);
        // The mark stands at the end of the row; the row is also the
        // selected one, which assistive tools announce.
        item->setData(Qt::DecorationRole, i == marked ? check : QIcon());
        item->setData(Qt::AccessibleDescriptionRole, i == marked ? tr_("currentLanguage") : QString());
        item->setSelected(i == marked);
    }
    if (marked >= 0)
        m_list->setCurrentRow(marked);
}

void LanguageView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        refreshMarks();
    QWidget::changeEvent(event);
}
