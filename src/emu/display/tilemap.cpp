// Tilemaps.

#include "display/tilemap.h"

tilemap_collection::~tilemap_collection()
{
}
