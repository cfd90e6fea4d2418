#pragma once

/** Where the walls stand: the widths they were built from and the x of their ends at the top and
    bottom measuring heights. Read as one value, so its parts always belong together. */
struct WallGeometry
{
    float topWidth = 0.0f;
    float bottomWidth = 0.0f;
    float leftTopX = 0.0f;
    float leftBottomX = 0.0f;
    float rightTopX = 0.0f;
    float rightBottomX = 0.0f;
};
