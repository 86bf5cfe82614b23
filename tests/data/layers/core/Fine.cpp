#include "core/Fine.h"
#include "Fine.h"
  #  include "skin/cGrafica.h"
// #include "dialogs/frmAlias.h"
