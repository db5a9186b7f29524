#pragma once
#include <QWidget>

class SettingView : public QWidget {
    Q_OBJECT
public:
    explicit SettingView(QWidget *parent = nullptr);
};
