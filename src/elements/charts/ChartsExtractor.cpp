#include "elements/charts/ChartsExtractor.h"
