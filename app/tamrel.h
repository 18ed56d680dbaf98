#pragma once

class QWidget;

// The root view: configures the framework once (title, theme, locale "ar" with fallback "ar",
// the translation tables, the route table) and opens the first route, "/".
QWidget* createTamrel(QWidget* parent = nullptr);
