#include "app/modules/coloring_book/controllers/coloring_book_controller.h"
