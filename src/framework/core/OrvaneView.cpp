/*
 * Counts the live views and supplies the base behaviour: init throws unless overridden, and close
 * disposes the view.
 */
#include "framework/core/OrvaneView.h"

#include "framework/core/OrvaneModel.h"

namespace {
int g_liveViews = 0;
}

OrvaneView::OrvaneView() {
    ++g_liveViews;
}

OrvaneView::~OrvaneView() {
    --g_liveViews;
}

int OrvaneView::liveCount() {
    return g_liveViews;
}

void OrvaneView::init() {
    throwAbstractMethod();
}

void OrvaneView::close() {
    dispose();
}
