#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// Gives a widget drawn in colours of the design (a picture, a white page)
// the design's text colour with them: the desktop's palette would otherwise
// put its own text colour there, light on light under a dark palette. The
// text role goes with the background role (Window: WindowText, Base: Text,
// Button: ButtonText); disabled text stays grey.
void SetDesignColours(QWidget* widget, QPalette::ColorRole background, const QColor& colour,
                      const QColor& text = Qt::black);
