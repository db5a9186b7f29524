#pragma once
#include <QWidget>

class LanguageView : public QWidget {
    Q_OBJECT
public:
    explicit LanguageView(QWidget *parent = nullptr);
};
