// Text helpers of the tools library: conversion between the system code page (ANSI), UTF-16 and
// UTF-8, printf-style formatting, cutting and replacing, URL text, and a few texts about the
// machine. All functions are stateless and may run on any thread. They report failure by an
// empty (or unchanged) text and never throw, apart from allocation failure.
#pragma once

#include "tools/system/MachineText.h"
#include "tools/text/TextConvert.h"
#include "tools/text/TextFormat.h"
#include "tools/text/UrlText.h"
