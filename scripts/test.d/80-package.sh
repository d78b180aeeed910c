step "Debian package: made by CPack, checked without installing it"
# Debian's own build flags, hardening included, as a distribution's build would use.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_TESTS=OFF -DLV_WERROR=ON \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build/package -j"$jobs"
rm -rf build/package/out
(cd build/package && cpack -B out >/dev/null)
bash tests/package/check_deb.sh build/package/out/lockvane_*.deb "$lv_root"
