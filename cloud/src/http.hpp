#pragma once
// cpp-httplib as Debian builds it (a shared library; its build flags come from pkg-config).
#include <httplib.h>
