#pragma once
#include <QWidget>

class NewestImageView : public QWidget {
    Q_OBJECT
public:
    explicit NewestImageView(QWidget *parent = nullptr);
};
