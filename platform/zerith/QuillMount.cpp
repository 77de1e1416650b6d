/*
 * Maps shared-memory tables onto entities: each path goes under "Quill/" and is mounted with mode
 * "r", while the MountInfo stays unused, so keyShadow never reaches the entity manager.
 */
#include "zerith/QuillMount.h"

namespace VekQuill {

void createTables(Zerith::EntityManager& entityManager) {
  Mount mount(&entityManager);
  mount.doMount("bridging/status", "Quill::Bridging::Status", {MountMode::keyShadow});
  mount.doMount("interface/counter/subintf/current", "Quill::Interface::AllIntfCounterDir",
                {MountMode::keyShadow});
}

void Mount::doMount(std::string_view path, const Vek::String8& type, const MountInfo&) {
  entityManager_->doMount({entityPath(path), type, "r"});
}

Vek::String8 Mount::fullPath(std::string_view path) const {
  return '/' + entityManager_->sysname() + '/' + entityPath(path);
}

}  // namespace VekQuill
