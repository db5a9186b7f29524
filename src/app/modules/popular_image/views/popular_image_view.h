#pragma once
#include <QWidget>

class PopularImageView : public QWidget {
    Q_OBJECT
public:
    explicit PopularImageView(QWidget *parent = nullptr);
};
