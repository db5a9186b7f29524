#pragma once
// The notice at the top of a catalog screen while its list cannot be had:
// "Can't reach the catalog" (offline, or the host out of reach: what shows
// comes from the cache) or that the catalog did not answer as it should,
// each with a line on what still works and a Retry button. Hidden while
// the catalog answers.
#include <QFrame>
#include <QPointer>
#include <functional>

class CatalogGridPanel;
class CatalogReach;
class QLabel;
class QPushButton;

class CatalogNotice : public QFrame {
    Q_OBJECT
public:
    CatalogNotice(CatalogReach *reach, std::function<void()> retry, QWidget *parent = nullptr);

    // A notice for the list of `panel`, and the panel's text while the list
    // is empty: the translation of `emptyKey` while the catalog answers,
    // of "offlineNothingKept" while it is out of reach (nothing was kept),
    // none when it failed (the notice says so).
    static CatalogNotice *forPanel(CatalogReach *reach, std::function<void()> retry, CatalogGridPanel *panel,
                                   const char *emptyKey, QWidget *parent);

    QLabel *title() const { return m_title; }
    QLabel *detail() const { return m_detail; }
    QPushButton *retryButton() const { return m_retry; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    QPointer<CatalogReach> m_reach;
    QLabel *m_title;
    QLabel *m_detail;
    QPushButton *m_retry;
};
