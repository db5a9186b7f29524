#pragma once
#include <QWidget>

class ColoringBookDetailView : public QWidget {
    Q_OBJECT
public:
    explicit ColoringBookDetailView(QWidget *parent = nullptr);
};
