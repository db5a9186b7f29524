#pragma once
#include <QWidget>

class DraftImageView : public QWidget {
    Q_OBJECT
public:
    explicit DraftImageView(QWidget *parent = nullptr);
};
