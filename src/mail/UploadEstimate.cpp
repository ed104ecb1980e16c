/*
 * Counts whole blocks only: 200000 bytes at 56k are 3 blocks, giving 3 * 10 + 2 = 32 seconds.
 */
#include "UploadEstimate.h"

qint64 UploadSeconds(qint64 totalBytes, UploadSpeed speed)
{
    qint64 block = 57344;
    if (speed == UploadSpeed::Upload128k)
        block = 131072;
    else if (speed == UploadSpeed::Upload512k)
        block = 524288;
    return (totalBytes / block) * 10 + 2;
}
