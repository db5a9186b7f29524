#pragma once
#include <QLocale>
#include <QWidget>

class QListWidget;

// Lists the two languages, marks the one in use (a check mark, the selected
// row), switches on a tap.
class LanguageView : public QWidget {
    Q_OBJECT
public:
    explicit LanguageView(QWidget *parent = nullptr);

    struct Entry {
        QString text;
        QLocale locale;
        QString code;
    };
    static QList<Entry> entries();

    // Index of the entry in use, marked; -1 when none is.
    int markedEntry() const;
    QListWidget *list() const { return m_list; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshMarks();
    QListWidget *m_list;
};
