#pragma once
#include "framework/controller.h"

class SearchController : public Controller {
    Q_OBJECT
public:
    SearchController() = default;
};
