#pragma once
#include "framework/controller.h"

class BookDetailController : public Controller {
    Q_OBJECT
public:
    BookDetailController() = default;
};
