#include "packgen.h"
#include <gtest/gtest.h>
TEST(Packgen, Placeholder) {}
