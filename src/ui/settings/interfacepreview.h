#pragma once

#include "settings/viewsettings.h"

#include <QImage>
#include <QSize>

// The interface page's sample of the typing view, drawn from the values being
// edited: the background (with the picture at the scale the view would show
// it, under its opacity), the frame, "示例abc" with the focus marking, the
// current-line band and "错误ABC" on the wrong-character colour. viewWidth is
// the typing view's client width; 0 shows the picture at its own size.
QImage DrawInterfacePreview(const ViewSettings::Look& values, const QImage& picture, int viewWidth,
                            QSize size);
