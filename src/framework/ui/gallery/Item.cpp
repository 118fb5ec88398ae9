/*
 * Counts the tiles now alive, raising one shared counter on construction and lowering it on
 * destruction.
 */
#include "framework/ui/gallery/Item.h"

namespace {
int g_liveItems = 0;
}

Item::Item(const ItemVOPtr&) {
    ++g_liveItems;
}

Item::~Item() {
    --g_liveItems;
}

void Item::refresh(const ItemVOPtr&) {}

int Item::liveCount() {
    return g_liveItems;
}
