#pragma once
#include <QWidget>

class BookDetailView : public QWidget {
    Q_OBJECT
public:
    explicit BookDetailView(QWidget *parent = nullptr);
};
