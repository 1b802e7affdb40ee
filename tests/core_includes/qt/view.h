#pragma once
// A core header that pulls in Qt in two spellings.
#include <string>
  #  include <QtCore/QString>
#include <qglobal.h>
