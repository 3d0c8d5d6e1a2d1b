/*
 * Plain storage for two texts: each setter assigns its argument to a field, each getter assigns
 * the field to the caller's string, and Print writes nothing.
 */
#include "model/TORVEBOMDocLinkObject.h"

TORVEBOMDocLinkObject::TORVEBOMDocLinkObject() : TORVObject("TORVEBOMDocLinkObject") {}
TORVEBOMDocLinkObject::~TORVEBOMDocLinkObject() = default;

void TORVEBOMDocLinkObject::GetId(TORVString& out) { out = m_id; }
void TORVEBOMDocLinkObject::SetId(TORVString& value) { m_id = value; }
void TORVEBOMDocLinkObject::GetType(TORVString& out) { out = m_type; }
void TORVEBOMDocLinkObject::SetType(TORVString& value) { m_type = value; }
void TORVEBOMDocLinkObject::Print() {}
