# The JNI bridge in a real Java VM, against stand-in host classes compiled here with the JDK's javac.
# Labelled "jvm": the VM and the sanitizers do not share a process, so these run only in the plain build.
if(TARGET ck_android_jni AND COINKEEP_JAVAC AND COINKEEP_JVM_LIBRARY)
    file(GLOB android_java_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/android/java/com/coinkeep/game/*.java)
    set(android_java_classes ${CMAKE_CURRENT_BINARY_DIR}/android_java)
    add_custom_command(OUTPUT ${android_java_classes}/compiled.stamp
        COMMAND ${COINKEEP_JAVAC} -d ${android_java_classes} ${android_java_sources}
        COMMAND ${CMAKE_COMMAND} -E touch ${android_java_classes}/compiled.stamp
        DEPENDS ${android_java_sources}
        COMMENT "Compiling the Java stand-in of the host activity")
    add_custom_target(android_java_stand_in DEPENDS ${android_java_classes}/compiled.stamp)

    coinkeep_tests(android DIR android LABEL jvm DEPS ck_android_jni ${COINKEEP_JVM_LIBRARY})
    add_dependencies(android_tests android_java_stand_in)
    target_compile_definitions(android_tests PRIVATE COINKEEP_TEST_JAVA_CLASSES="${android_java_classes}")
    get_filename_component(android_jvm_dir ${COINKEEP_JVM_LIBRARY} DIRECTORY)
    set_target_properties(android_tests PROPERTIES BUILD_RPATH ${android_jvm_dir})
endif()
