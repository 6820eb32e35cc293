#include "main/brush/blurDisc.h"

bool FillDiscBlockImage(TMTC& /*pen*/, const CBlockVMTC& /*tiles*/, int32_t /*radius*/,
                        Single /*cx*/, Single /*cy*/, Single /*size*/, Single /*strength*/) {
  return false;
}

bool FillDiscBlockImage2(TMTC& /*pen*/, const CBlockVMTC& /*tiles*/, int32_t /*radius*/,
                         Single /*cx*/, Single /*cy*/, Single /*size*/, Single /*strength*/) {
  return false;
}
