#include "app/modules/coloring_book_detail/controllers/coloring_book_detail_controller.h"
