#pragma once
#include <QWidget>

class ColoringBookView : public QWidget {
    Q_OBJECT
public:
    explicit ColoringBookView(QWidget *parent = nullptr);
};
