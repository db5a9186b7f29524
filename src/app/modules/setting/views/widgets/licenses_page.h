#pragma once
// Lists the components that ship with the application and their licence
// texts, as the installed packages state them (copied in at build time).
#include <QWidget>

class QListWidget;
class QTextBrowser;

class LicensesPage : public QWidget {
    Q_OBJECT
public:
    explicit LicensesPage(QWidget *parent = nullptr);

    struct Component {
        QString name;
        QString resource; // ":/licenses/..."
    };
    static QList<Component> components();

    QListWidget *list() const { return m_list; }
    QTextBrowser *text() const { return m_text; }

private:
    QListWidget *m_list;
    QTextBrowser *m_text;
};
