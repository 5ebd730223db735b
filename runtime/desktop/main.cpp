// The one application object of qnrun.
#include "zelvorapp.h"

CZelvorApp theApp;
