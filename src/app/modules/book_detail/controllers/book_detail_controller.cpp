#include "app/modules/book_detail/controllers/book_detail_controller.h"
