! Expected debug dumps of the settings-file sections from [PARAMETERS] to [PATTERN SIMULATION,
! written with the dump's own formats: one blank, the label padded to 32 characters, ": " and
! the value text left-adjusted without its trailing blanks.
! Build and run: gfortran settings_dumps.f90 -o dumps && ./dumps
! (writes settings_dump_start_up.txt and settings_dump_expert.txt)
program settings_dumps
  implicit none
  integer, parameter :: u = 20
  ! the settings read back, in the order of the dump
  real :: i_sig, threshold, dmax, temperature, u_thr, lock_wave, torsion, pdp_wave
  real :: x(10), n(10)
  integer :: max_ref
  logical :: sample_id, exports(7), cif80, inc_res, inc_hkl, update, header, expert, keep
  logical :: level_2, level_3, skip_menu, statistics, pdp_cu, neutrons
  character(len=32) :: hkl_format
  character(len=1) :: frame
  character(len=12) :: frame_text

  ! start-up values
  i_sig = 3.0; threshold = 0.03; dmax = 3.0; max_ref = 500000
  sample_id = .false.; temperature = -999.0; u_thr = -999.0
  exports = .false.
  lock_wave = 0.02; cif80 = .true.; torsion = 170.0; inc_res = .false.; inc_hkl = .false.
  update = .true.; header = .true.; expert = .false.; keep = .false.
  level_2 = .false.; level_3 = .false.; skip_menu = .true.; statistics = .true.
  hkl_format = '(3I4,2F8.2,I4,6F8.5)'; frame = 'A'; frame_text = 'x // a'
  pdp_cu = .true.; neutrons = .false.; pdp_wave = 1.5406
  x = (/ 0.0055, -0.0015, 0.0036, 0.3, 0.0, 0.01, 0.0, 120.0, 50.0, 100.0 /)
  n = (/ 0.0055, -0.0015, 0.0036, 0.01, 0.0, 0.025, 0.0, 140.0, 50.0, 100.0 /)
  open(u, file='settings_dump_start_up.txt', status='replace')
  call write_dump()
  close(u)

  ! the values of the expert fixture (see the test)
  i_sig = 2.5; threshold = 0.05; dmax = 3.25; max_ref = 150000
  sample_id = .true.; temperature = 150.0 - 273.0; u_thr = 0.1
  exports(1) = .true.; exports(7) = .true.
  lock_wave = 0.015; cif80 = .false.; torsion = -179.5; inc_res = .true.
  expert = .true.; keep = .true.; level_2 = .true.
  hkl_format = '(3I4,2F8.2)'; frame = 'C'; frame_text = 'z // c'
  pdp_cu = .false.; neutrons = .true.; pdp_wave = 0.7093
  x(1) = 0.01; x(8) = 100.0; x(10) = 123456.0
  n(4) = -0.05
  open(u, file='settings_dump_expert.txt', status='replace')
  call write_dump()
  close(u)

contains

  subroutine line(label, value)
    character(len=*), intent(in) :: label, value
    character(len=32) :: padded
    padded = label
    write(u, '(A)') ' ' // padded // ': ' // trim(adjustl(value))
  end subroutine line

  function switch(on, comment) result(text)
    logical, intent(in) :: on
    character(len=*), intent(in) :: comment
    character(len=256) :: text
    if (on) then
      text = '1' // comment
    else
      text = '0' // comment
    end if
  end function switch

  ! A number in its dump field; one too wide for the field is written in exponent form.
  function num(value, fmt) result(text)
    real, intent(in) :: value
    character(len=*), intent(in) :: fmt
    character(len=32) :: text
    write(text, fmt) value
    if (index(text, '*') > 0) write(text, '(ES14.6)') value
  end function num

  subroutine write_dump()
    character(len=256) :: v
    character(len=32), parameter :: x_labels(10) = (/ character(len=32) :: 'X_profile_U', 'X_profile_V', &
      'X_profile_W', 'X_profile_eta0', 'X_profile_eta1', 'Pattern step', 'Pattern Xmin', 'Pattern Xmax', &
      'X_pattern background', 'X_pattern scale' /)
    character(len=32), parameter :: n_labels(10) = (/ character(len=32) :: 'N_profile_U', 'N_profile_V', &
      'N_profile_W', 'N_profile_eta0', 'N_profile_eta1', 'Pattern step', 'Pattern Xmin', 'Pattern Xmax', &
      'Neutron pattern background', 'Neutron pattern scale' /)
    integer :: k
    ! [PARAMETERS]
    v = trim(num(i_sig, '(F5.2)')) // '    ! sigma_I (used in the SEARCH_GROUP routine)'
    call line('SEARCH_I_sig', v)
    v = trim(num(threshold, '(F6.3)')) // '   ! I > threshold * I_max (used in the SEARCH_GROUP routine)'
    call line('SEARCH_threshold', v)
    v = trim(num(dmax, '(F6.2)')) // '    ! (in A) for connectivity calculations '
    call line('CONNECTIVITY_dmax', v)
    ! [ARRAYS DIMENSIONS]
    write(v, '(I10,A)') max_ref, '    ! Max. number of hkl reflections in a file'
    call line('Max_ref', v)
    ! [CREATE INS]
    if (sample_id) then
      call line('get sample_ID', '             1     ! get sample_ID')
    else
      call line('get sample_ID', '             0     ! sample_ID = job')
    end if
    v = trim(num(temperature, '(F8.2)')) // '  ! experimental temperature'
    call line('temperature', v)
    v = trim(num(u_thr, '(F8.2)')) // '    ! atoms with Uiso > u_threshold are excluded'
    call line('U_threshold', v)
    ! [COMMAND LINE ARGUMENTS]
    call line('create_ACE', switch(exports(1), '     ! .ACE file for Carine'))
    call line('create_CEL', switch(exports(2), '     ! .CEL file for PowderCELL'))
    call line('create_LMK', switch(exports(3), '     ! .LMK file for VERNADIN'))
    call line('create_SCN', switch(exports(4), '     ! .SCN file for Scenexa'))
    call line('create_CIF_PYMOL', switch(exports(5), '     ! .CIF file for PYMOL'))
    call line('create_INS', switch(exports(6), '     ! .INS file for SHELXL'))
    call line('create_PAT_PRF', switch(exports(7), '     ! .PRF file for Refinora'))
    ! [OPTIONS]
    v = trim(num(lock_wave, '(F6.3)')) // '   ! '
    call line('LOCK_wave_value', v)
    call line('CIF_format80', switch(cif80, '     ! '))
    v = trim(num(torsion, '(F6.2)')) // '   ! '
    call line('CIF_torsion_limit', v)
    call line('Include_RES_file', switch(inc_res, '     ! '))
    call line('Include_HKL_file', switch(inc_hkl, '     ! '))
    call line('Update_parameters', switch(update, '     ! '))
    call line('Report_header', switch(header, '     ! '))
    if (expert) then
      call line('Expert_mode', '1     ! ')
      call line('Keep nexalo.out', switch(keep, '     ! '))
    else
      call line('Expert_mode', '0     ! ')
    end if
    if (level_3) then
      call line('Debug_mod_level_3', '1     ! ')
    else if (level_2) then
      call line('Debug_mod_level_2', '1     ! ')
    end if
    call line('Skip_start_menu', switch(skip_menu, '     !'))
    call line('hkl_statistics', switch(statistics, '     ! '))
    call line('hkl_format', trim(hkl_format) // '  !')
    call line('cartesian_frame_type', frame // ' ' // trim(frame_text))
    if (expert) then
      call line('Ka1 Cu for pdp simulation', switch(pdp_cu, '     ! '))
      if (neutrons) then
        call line('Pattern simulation', 'N  ! Neutrons')
      else
        call line('Pattern simulation', 'X  ! X-rays')
      end if
      v = trim(num(pdp_wave, '(F10.5)')) // '   ! wavelength'
      call line('Pattern simulation', v)
    end if
    ! [PATTERN SIMULATION
    do k = 1, 10
      v = trim(num(x(k), '(F10.5)')) // '   ! '
      call line(trim(x_labels(k)), v)
    end do
    do k = 1, 10
      v = trim(num(n(k), '(F10.5)')) // '   ! '
      call line(trim(n_labels(k)), v)
    end do
  end subroutine write_dump

end program settings_dumps
