#pragma once

#include <QtGlobal>

// The bandwidth choices of the e-mail window, in their order.
enum class UploadSpeed { Modem56k, Upload128k, Upload512k };

// Seconds to send `totalBytes` of attachments: ten for every whole block the line carries,
// plus two for the dialogue. 56 kbit/s counts as 57344 bytes a block, 128k as 131072 and
// 512k as 524288.
qint64 UploadSeconds(qint64 totalBytes, UploadSpeed speed);
