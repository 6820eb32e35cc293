// Sides of the squares into which the layer and mask thumbnails are fitted.
//
// The list views own these values: a row presentation's preview side is its row height less
// 7 pixels (rows of 24, 32 and 48 pixels give 17, 25 and 41; text rows give 13). Until the list
// views exist the document model sizes every thumbnail for the medium rows, which both lists
// show when they are created.
#pragma once

// Preview side of each row presentation of the layer and mask lists.
inline constexpr int kPreviewMaxListS = 17;
inline constexpr int kPreviewMaxListM = 25;
inline constexpr int kPreviewMaxListL = 41;
inline constexpr int kPreviewMaxText = 13;

// `TLayerListView.PreviewMax`: layer thumbnails (made, resized, and the list's `prevSize`).
inline constexpr int kLayerListPreviewMax = kPreviewMaxListM;
// `TMaskListView.PreviewMax`: mask thumbnails.
inline constexpr int kMaskListPreviewMax = kPreviewMaxListM;
