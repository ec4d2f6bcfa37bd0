// Key-matrix scanning for keyboards of 8 rows.

#include "machine/keyboard.ipp"

template class device_matrix_keyboard_interface<8U>;
