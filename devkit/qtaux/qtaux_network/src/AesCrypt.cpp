/*
 * Hands the work on to AesCryptImpl, held through a unique_ptr so that its definition stays out of
 * the header. create() supplies the implementation; a moved-from object has a null m_impl and may
 * only be destroyed or assigned to.
 */
#include "AesCrypt.h"

#include "AesCryptImpl.h"

using qtaux_network_impl::AesCryptImpl;

AesCrypt AesCrypt::create()
{
    return AesCrypt(std::make_unique<AesCryptImpl>());
}

AesCrypt::AesCrypt(std::unique_ptr<AesCryptImpl> impl)
    : m_impl(std::move(impl))
{
}

// Defaulted here because unique_ptr needs the complete AesCryptImpl to delete it.
AesCrypt::~AesCrypt() = default;
AesCrypt::AesCrypt(AesCrypt &&other) noexcept = default;
AesCrypt &AesCrypt::operator=(AesCrypt &&other) noexcept = default;

QByteArray AesCrypt::encrypt(const QByteArray &data, const QByteArray &key)
{
    return m_impl->encrypt(data, key);
}

QByteArray AesCrypt::encrypt(const QByteArray &data, const QByteArray &key, const QByteArray &iv)
{
    return m_impl->encrypt(data, key, iv);
}

QByteArray AesCrypt::decrypt(const QByteArray &data, const QByteArray &key)
{
    return m_impl->decrypt(data, key);
}

QByteArray AesCrypt::generateKey()
{
    return AesCryptImpl::generateKey();
}

bool AesCrypt::setPaddingEnabled(bool enabled)
{
    return m_impl->setPaddingEnabled(enabled);
}
