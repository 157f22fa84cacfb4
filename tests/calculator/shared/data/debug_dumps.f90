! Expected debug-file dumps of the calculator, written with the dump's own Fortran edit
! descriptors: gfortran -o dumps debug_dumps.f90 && ./dumps (writes the four .txt files here).
module dump_lines
  implicit none
  integer, parameter :: u = 20
contains
  ! One labelled line: one blank, the label, blanks to column 33, ": " and the value.
  subroutine proc(label, value)
    character(len=*), intent(in) :: label, value
    integer :: n
    n = len_trim(label)
    if (n == 0) then
      write(u, '(a)') ''
    else if (label(1:1) == '-') then
      write(u, '(1x,a)') repeat('-', 60)
    else
      write(u, '(1x,4a)') label(1:n), repeat(' ', max(0, 32 - n)), ': ', value
    end if
  end subroutine
  subroutine real_line(label, fmt, x, comment)
    character(len=*), intent(in) :: label, fmt, comment
    real, intent(in) :: x
    character(len=256) :: work
    write(work, '(' // fmt // ',a)') x, comment
    call proc(label, trim(work))
  end subroutine
  subroutine int_line(label, fmt, k, comment)
    character(len=*), intent(in) :: label, fmt, comment
    integer, intent(in) :: k
    character(len=256) :: work
    write(work, '(' // fmt // ',a)') k, comment
    call proc(label, trim(work))
  end subroutine
  subroutine switch_line(label, on, comment)
    character(len=*), intent(in) :: label, comment
    logical, intent(in) :: on
    character(len=256) :: work
    if (on) then
      work = '1     ' // comment
    else
      work = '0     ' // comment
    end if
    call proc(label, trim(work))
  end subroutine

  subroutine default_values(isig, thr, dmax, maxref, temp, uthr, lock, tors, fmt, xp, xst, xbg, xsc, np, nst, nbg, nsc)
    real, intent(in) :: isig, thr, dmax, temp, uthr, lock, tors, xp(5), xst, xbg, xsc, np(5), nst, nbg, nsc
    integer, intent(in) :: maxref
    character(len=*), intent(in) :: fmt
    call real_line('SEARCH_I_sig', 'F5.2', isig, '    ! sigma_I (used in the SEARCH_GROUP routine)')
    call real_line('SEARCH_threshold', 'F6.3', thr, '   ! I > threshold * I_max (used in the SEARCH_GROUP routine)')
    call real_line('CONNECTIVITY_dmax', 'F6.2', dmax, '    ! (in A) for connectivity calculations ')
    call int_line('Max_ref', 'I10', maxref, '    ! Max. number of hkl reflections in a file')
    call real_line('temperature', 'F8.2', temp, '  ! experimental temperature')
    call real_line('U_threshold', 'F8.2', uthr, '  ! atoms with Uiso > u_threshold are excluded')
    call proc('create_ACE', '0     ! .ACE file for Carine')
    call proc('create_CEL', '0     ! .CEL file for PowderCELL')
    call proc('create_LMK', '0     ! .LMK file for VERNADIN')
    call proc('create_SCN', '0     ! .SCN file for Scenexa')
    call proc('create_CIF_PYMOL', '0     ! .CIF file for PYMOL')
    call proc('create_INS', '0     ! .INS file for SHELXL')
    call proc('create_PAT_PRF', '0     ! .PRF file for Refinora')
    call real_line('LOCK_wave_value', 'F6.3', lock, '   ! ')
    call proc('CIF_format80', '1     !')
    call real_line('CIF_torsion_limit', 'F6.2', tors, '   ! ')
    call proc('Include_RES_file', '0     !')
    call proc('Include_HKL_file', '0     !')
    call proc('Update_parameters', '1     !')
    call proc('Report_header', '1     !')
    call proc('Expert_mode', '0     !')
    call proc('Skip_start_menu', '0     !')
    call proc('hkl_statistics', '1     !')
    call proc('hkl_format', trim(fmt) // '  !')
    call proc('Ka1 Cu for pdp simulation', '0     !')
    call profile('X', xp)
    call real_line('X_Pattern step', 'F8.5', xst, '   ! ')
    call real_line('X_pattern background', 'F10.5', xbg, '   ! ')
    call real_line('X_pattern scale', 'F10.5', xsc, '   ! ')
    call profile('N', np)
    call real_line('Pattern step', 'F8.5', nst, '   ! ')
    call real_line('N_pattern background', 'F10.5', nbg, '   ! ')
    call real_line('N_pattern scale', 'F10.5', nsc, '   ! ')
  end subroutine

  subroutine profile(c, p)
    character(len=1), intent(in) :: c
    real, intent(in) :: p(5)
    call real_line(c // '_profile_U', 'F8.5', p(1), '   ! ')
    call real_line(c // '_profile_V', 'F8.5', p(2), '   ! ')
    call real_line(c // '_profile_W', 'F8.5', p(3), '   ! ')
    call real_line(c // '_profile_eta0', 'F8.5', p(4), '   ! ')
    call real_line(c // '_profile_eta1', 'F8.5', p(5), '   ! ')
  end subroutine
end module

program debug_dumps
  use dump_lines
  implicit none
  real :: xp(5), np(5), m(3,3)
  character(len=256) :: work
  integer :: i

  ! The start-up values.
  xp = [0.0055, -0.0015, 0.0036, 0.3, 0.3]
  np = [0.0055, -0.0015, 0.0036, 0.01, 0.01]
  open(u, file='default_values_startup.txt', status='replace')
  call default_values(3.0, 0.03, 3.0, 500000, -999.0, -999.0, 0.02, 170.0, '(3I4,2F8.2,I4,6F8.5)', &
                      xp, 0.01, 50.0, 100.0, np, 0.025, 50.0, 100.0)
  close(u)

  ! Values that round, change sign or do not fit their fields.
  xp = [-0.000004, 12.345678, 123.45678, 0.999995, -1.5]
  np = [1.0e-6, -0.00001, 99.999999, 999.99999, -99.99999]
  open(u, file='default_values_fields.txt', status='replace')
  call default_values(100.0, -0.0004, -99.999, -123456789, 123456.78, -0.005, 12.3456, -170.0, '(3I4,2F8.2)', &
                      xp, 1234.5, -12345.678, 99999.999, np, -0.000005, 0.000004, 123456.7)
  close(u)

  ! The DEBUG keyword's dump: a settings file with two web addresses, an APEX diffractometer,
  ! expert mode and two user matrices.
  open(u, file='debug_level_1_apex.txt', status='replace')
  call proc('', '')
  call proc('VERNADIN_ini        :', '/data/vernadin/vernadin.ini')
  call proc('VERNADIN_css        :', '/data/vernadin/vernadin.css')
  call proc('VERNADIN_report_css :', '/data/vernadin/vernadin_report.css')
  call proc('BROWSER', 'firefox')
  call proc('EDITOR', '"/usr/bin/my editor"')
  call proc('WORD', '')
  call proc('PDFLATEX', 'pdflatex')
  call proc('WEB_name', 'IUCR')
  call proc('WEB_address', 'https://www.iucr.org')
  call proc('WEB_name', 'CCDC')
  call proc('WEB_address', 'https://www.ccdc.cam.ac.uk')
  call proc('USER_name', 'Curie')
  call proc('USER_first_name', 'Marie')
  call proc('USER_address', '11 rue Pierre et Marie Curie, Paris')
  call proc('USER_web', '')
  call proc('USER_team', 'Radioactivity')
  call proc('DEVICE_diffractometer', 'apex2')
  call proc('DEVICE_lab', 'Institut du Radium')
  call proc('DEVICE_radiation', 'X_MO')
  call proc('DEVICE_wave', '0.71073')
  call proc('MEASUREMENT_device_type', '''APEXII, Bruker-AXS''')
  call proc('MEASUREMENT_method', '''CCD rotation images, thin slices''')
  call proc('MEASUREMENT_detector', '''CCD plate''')
  call proc('RADIATION_wavelength', '0.71073')
  call proc('RADIATION_type', 'MoK\a')
  call proc('RADIATION_source', '''fine-focus sealed tube''')
  call proc('RADIATION_monochromator', 'graphite')
  call proc('RADIATION_probe', 'x-ray')
  call proc('COMPUTING_data_collection', '''Bruker APEX2 (Bruker, 2006)''')
  call proc('COMPUTING_cell_refinement', '''Bruker APEX2 (Bruker, 2006)''')
  call proc('COMPUTING_data_reduction', '''Bruker APEX2 (Bruker, 2006)''')
  call real_line('SEARCH_I_sig', 'F5.2', 2.5, '    ! sigma_I (used in the SEARCH_GROUP routine)')
  call real_line('SEARCH_threshold', 'F6.3', 0.0125, '   ! I > threshold * I_max (used in the SEARCH_GROUP routine)')
  call real_line('CONNECTIVITY_dmax', 'F6.2', 3.25, '    ! (in A) for connectivity calculations ')
  call int_line('Max_ref', 'I10', 250000, '    ! Max. number of hkl reflections in a file')
  call real_line('temperature', 'F8.2', 150.0, '  ! experimental temperature')
  call real_line('U_threshold', 'F8.2', 0.5, '    ! atoms with Uiso > u_threshold are excluded')
  call switch_line('create_ACE', .true., '! .ACE file for Carine')
  call switch_line('create_CEL', .false., '! .CEL file for PowderCELL')
  call switch_line('create_LMK', .true., '! .LMK file for VERNADIN')
  call switch_line('create_SCN', .false., '! .SCN file for Scenexa')
  call switch_line('create_CIF_PYMOL', .false., '! .CIF file for PYMOL')
  call switch_line('create_INS', .true., '! .INS file for SHELXL')
  call switch_line('create_PAT_PRF', .true., '! .PRF file for Refinora')
  call real_line('LOCK_wave_value', 'F6.3', 0.02, '   ! ')
  call switch_line('CIF_format80', .true., '! ')
  call real_line('CIF_torsion_limit', 'F6.2', 170.0, '   ! ')
  call switch_line('Include_RES_file', .false., '! ')
  call switch_line('Include_HKL_file', .true., '! ')
  call switch_line('Update_parameters', .true., '! ')
  call switch_line('Report_header', .false., '! ')
  call switch_line('Expert_mode', .true., '! ')
  call switch_line('Skip_start_menu', .true., '!')
  call switch_line('hkl_statistics', .true., '! ')
  call proc('hkl_format', '(3I4,2F8.2,I4,6F8.5)' // '  !')
  call proc('cartesian_frame_type', 'C' // '  !')
  call switch_line('Ka1 Cu for pdp simulation', .true., '! ')
  call profile('X', [0.0055, -0.0015, 0.0036, 0.3, 0.3])
  call real_line('Pattern step', 'F8.5', 0.01, '   ! ')
  call real_line('X_pattern background', 'F10.5', 50.0, '   ! ')
  call real_line('X_pattern scale', 'F10.5', 100.0, '   ! ')
  call profile('N', [0.0055, -0.0015, 0.0036, 0.01, 0.01])
  call real_line('Pattern step', 'F8.5', 0.025, '   ! ')
  call real_line('Neutron pattern background', 'F10.5', 50.0, '   ! ')
  call real_line('Neutron pattern scale', 'F10.5', 100.0, '   ! ')
  call proc('Structure_solution_name', 'SIR97')
  call proc('Structure_solution_reference', 'A. Altomare et al., J. Appl. Cryst. (1999) 32, 115-119')
  call proc('Structure_solution_cif_ref', '''SIR97 (Altomare et al., 1999)''')
  call proc('Structure_refinement_name', 'SHELXL-97')
  call proc('Structure_refinement_reference', 'G. M. Sheldrick, Acta Cryst. (2008) A64, 112-122')
  call proc('Structure_refinement_cif_ref', '''SHELXL-97 (Sheldrick, 2008)''')
  call proc('Absorption_correction_name', '')
  call proc('Absorption_correction_reference', '')
  call proc('Absorption_correction_cif_ref', '')
  close(u)

  ! The user-matrix lines: matrices read column by column from the settings file.
  open(u, file='debug_user_matrices.txt', status='replace')
  m = reshape([1.0, 0.0, 0.0, 0.0, -1.0, 0.0, 0.5, 0.5, 1.0], [3, 3])
  write(work, '(3(2X,3F4.0),a)') m, '   ! ' // 'a, -b, (a+b)/2+c'
  write(u, '(1x,a,i2,4a)') 'User matrix #', 1, repeat(' ', 32 - 15), ': ', trim(work)
  m = reshape([-12.0, 100.0, 1000.0, 0.4, -0.6, 2.5, 3.0, 0.0, -7.0], [3, 3])
  write(work, '(3(2X,3F4.0),a)') m, '   ! '
  write(u, '(1x,a,i2,4a)') 'User matrix #', 5, repeat(' ', 32 - 15), ': ', trim(work)
  close(u)
end program
