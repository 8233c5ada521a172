/*
 * Hashes a PIN through a working copy of its bytes and overwrites that copy before returning; the
 * caller's own text stays as it was.
 */
#include "Tallyfern/components/EditGuardHashing.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace tallyfern::ui {

std::string hashPin(std::string_view pin) {
    QByteArray bytes(pin.data(), static_cast<qsizetype>(pin.size()));
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    bytes.fill('\0');
    return digest.toStdString();
}

} // namespace tallyfern::ui
