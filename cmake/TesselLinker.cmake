# The sanitizer tree's linker. lld links the large sanitizer programs several times faster than the
# default linker. lld 16 also packs the relative relocations (DT_RELR, read by glibc 2.36 and later):
# every start of a program of this tree then applies about 3.5 million of them from a few hundred
# kilobytes instead of reading some 80 MB of relocation records. Without lld 16, or where the C
# library cannot load packed relocations, the tree links with lld as before, or with the default
# linker.
include(CheckLinkerFlag)
include(CheckCXXSourceRuns)
check_linker_flag(CXX -fuse-ld=lld-16 TESSEL_HAVE_LLD_16)
if(TESSEL_HAVE_LLD_16)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=lld-16 LINKER:-z,pack-relative-relocs)
  check_cxx_source_runs("int x; int *p = &x; int main() { return p == &x ? 0 : 1; }"
                        TESSEL_HAVE_PACKED_RELOCATIONS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()
if(TESSEL_HAVE_PACKED_RELOCATIONS)
  add_link_options(-fuse-ld=lld-16 LINKER:-z,pack-relative-relocs)
else()
  check_linker_flag(CXX -fuse-ld=lld TESSEL_HAVE_LLD)
  if(TESSEL_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
# The build runs several links at once; lld's own threads beside them cost more CPU time than they
# save.
if(TESSEL_HAVE_PACKED_RELOCATIONS OR TESSEL_HAVE_LLD)
  add_link_options(LINKER:--threads=1)
endif()
