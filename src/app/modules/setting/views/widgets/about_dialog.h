#pragma once
// The about dialog: logo, name, version, ownership line, three paragraphs,
// and the two standard buttons (licences, close).
#include <QDate>
#include <QFrame>

class QPushButton;

class AboutDialog : public QFrame {
    Q_OBJECT
public:
    AboutDialog(const QString &version, const QDate &today, QWidget *parent = nullptr);

    // Queries the application's information and opens the dialog over a 50 %
    // black barrier; logs and shows nothing when the query fails.
    static bool show();
    // "©" + year + " " + the web site's name.
    static QString ownershipLine(const QDate &today);

    QPushButton *licensesButton() const { return m_licenses; }
    QPushButton *closeButton() const { return m_close; }

private:
    QPushButton *m_licenses;
    QPushButton *m_close;
};
