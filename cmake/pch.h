#pragma once
#include <QtCore>
#include <QtNetwork>
#if __has_include(<QtWidgets>)
#include <QtGui>
#include <QtWidgets>
#endif
#include <functional>
#include <memory>
#include <vector>
