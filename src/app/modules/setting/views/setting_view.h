#pragma once
#include <QAbstractButton>
#include <QDate>
#include <QWidget>

class AppBar;
class SettingRow;

// The settings screen: privacy page, language, about.
class SettingView : public QWidget {
    Q_OBJECT
public:
    explicit SettingView(QWidget *parent = nullptr);

    // Opens the privacy page in the browser; false (and an error log line)
    // when the launcher says no.
    bool openUrl();
    void showAboutDialog();
    static QUrl privacyUrl();

    SettingRow *privacyRow() const { return m_privacy; }
    SettingRow *languageRow() const { return m_language; }
    SettingRow *aboutRow() const { return m_about; }
    AppBar *appBar() const { return m_bar; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    AppBar *m_bar;
    SettingRow *m_privacy;
    SettingRow *m_language;
    SettingRow *m_about;
};

// One row of a settings group: icon, title, subtitle; clicked() on a tap,
// on Space and on Enter. A button to a screen reader, named by its title
// and described by its subtitle.
class SettingRow : public QAbstractButton {
    Q_OBJECT
public:
    SettingRow(const QIcon &icon, QWidget *parent = nullptr);
    void setTexts(const QString &title, const QString &subtitle);
    QString title() const;
    QString subtitle() const;

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *) override { m_hover = true; update(); }
    void leaveEvent(QEvent *) override { m_hover = false; update(); }

private:
    class QLabel *m_title;
    class QLabel *m_subtitle;
    bool m_hover = false;
};
