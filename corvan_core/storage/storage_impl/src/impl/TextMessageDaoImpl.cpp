#include "TextMessageDaoImpl.h"

namespace storage_impl {

TextMessageDaoImpl::TextMessageDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
}

} // namespace storage_impl
