#pragma once
// The tile of one PDF page, painted by the grid: the catalog's page card with
// the page's thumbnail scaled to fit, a shimmering placeholder until the
// thumbnail arrives, the error icon when the page cannot be rendered.
#include <QPointer>
#include <QStyledItemDelegate>

class PdfBookController;

class PdfPageTile : public QStyledItemDelegate {
    Q_OBJECT
public:
    PdfPageTile(PdfBookController *controller, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    static constexpr int placeholderRadius = 16;

private:
    static void paintPlaceholder(QPainter *painter, const QRect &box);

    QPointer<PdfBookController> m_controller;
};
