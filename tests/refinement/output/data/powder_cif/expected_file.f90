! Expected powder-pattern CIF of the test pattern: 8 points of 2theta from 10 in steps of
! 0.05 with Zero 0.02, Y = 100 + 37.5 i^2 (variance Y), YC = 98.25 + 37 i^2, BK = 95.5 - 0.5 i
! (i = 0..7), no excluded region, four reflections (a main one and a satellite of phase 1 with
! k = (1/2,0,0), two of phase 12), Cu K-alpha 1.54056 and 1.54439 at the ratio 0.5. The fixed lines are the layout's, padded where it pads;
! the rows are written with its formats. The observed values with their uncertainties are
! given as texts.   gfortran expected_file.f90 -o /tmp/ef && /tmp/ef > pbso4_prof.cif
program expected_file
  implicit none
  integer, parameter :: u = 6
  integer :: i
  character(len=132) :: row
  character(len=12) :: sig(8) = (/ &
    ' 100(10)    ', &
    ' 138(12)    ', &
    ' 250(16)    ', &
    ' 438(21)    ', &
    ' 700(26)    ', &
    ' 1038(32)   ', &
    ' 1450(38)   ', &
    ' 1938(44)   ' /)
  real :: x, y, yc, bk
  write(u,'(a)') ' '
  write(u,'(a)') '#=============================================='
  write(u,'(a,i3)') '# Powder diffraction pattern number ', 1
  write(u,'(a)') '#=============================================='
  write(u,'(a)') ' '
  write(u,'(a)') 'data_pbso4'
  write(u,'(a)') ' '
  write(u,'(a)') '_pd_block_id    pbso4'
  call put('#==============================================================================', 92)
  call put('# 9. INSTRUMENT CHARACTERIZATION', 92)
  call put('', 92)
  call put('_exptl_special_details', 92)
  call put('; ?', 92)
  call put(';', 92)
  call put('', 92)
  call put('# if regions of the data are excluded, the reason(s) are supplied here:', 92)
  call put('_pd_proc_info_excluded_regions', 92)
  call put('; ?', 92)
  call put(';', 92)
  call put('', 92)
  call put('# The following item is used to identify the equipment used to record', 92)
  call put('# the powder pattern when the diffractogram was measured at a laboratory', 92)
  call put('# other than the authors'' home institution, e.g. when neutron or synchrotron', 92)
  call put('# radiation is used.', 92)
  call put('', 92)
  call put('_pd_instr_location', 92)
  call put('; ?', 92)
  call put(';', 92)
  call put('_pd_calibration_special_details           # description of the method used', 92)
  call put('                                          # to calibrate the instrument', 92)
  call put('; ?', 92)
  call put(';', 92)
  call put('', 92)
  call put('_diffrn_ambient_temperature    ?', 92)
  call put('_diffrn_source                 ?', 92)
  call put('_diffrn_source_target          ?', 92)
  call put('_diffrn_source_type            ?', 92)
  call put('_diffrn_measurement_device_type ?', 92)
  call put('_diffrn_detector               ?', 92)
  call put('_diffrn_detector_type          ?  # make or model of detector', 92)
  call put('', 92)
  call put('_pd_meas_scan_method           ?  # options are ''step'', ''cont'',', 92)
  call put('                                  # ''tof'', ''fixed'' or', 92)
  call put('                                  # ''disp'' (= dispersive)', 92)
  call put('_pd_meas_special_details', 92)
  call put(';  ?', 92)
  call put(';', 92)
  call put('', 92)
  call put('# The following two items identify the program(s) used (if appropriate).', 92)
  call put('_computing_data_collection        ?', 92)
  call put('_computing_data_reduction         ?', 92)
  call put('', 92)
  call put('# Describe any processing performed on the data, prior to refinement.', 92)
  call put('# For example: a manual Lp correction or a precomputed absorption correction', 92)
  call put('_pd_proc_info_data_reduction      ?', 92)
  call put('', 92)
  call put('# The following item is used for angular dispersive measurements only.', 92)
  call put('', 92)
  call put('_diffrn_radiation_monochromator   ?', 92)
  call put('', 92)
  call put('# The following items are used to define the size of the instrument.', 92)
  call put('# Not all distances are appropriate for all instrument types.', 92)
  call put('', 92)
  call put('_pd_instr_dist_src/mono           ?', 92)
  call put('_pd_instr_dist_mono/spec          ?', 92)
  call put('_pd_instr_dist_src/spec           ?', 92)
  call put('_pd_instr_dist_spec/anal          ?', 92)
  call put('_pd_instr_dist_anal/detc          ?', 92)
  call put('_pd_instr_dist_spec/detc          ?', 92)
  call put('', 92)
  call put('# 10. Specimen size and mounting information', 92)
  call put('', 92)
  call put('# The next three fields give the specimen dimensions in mm.  The equatorial', 92)
  call put('# plane contains the incident and diffracted beam.', 92)
  call put('', 92)
  call put('_pd_spec_size_axial               ?       # perpendicular to', 92)
  call put('                                          # equatorial plane', 92)
  call put('', 92)
  call put('_pd_spec_size_equat               ?       # parallel to', 92)
  call put('                                          # scattering vector', 92)
  call put('                                          # in transmission', 92)
  call put('', 92)
  call put('_pd_spec_size_thick               ?       # parallel to', 92)
  call put('                                          # scattering vector', 92)
  call put('                                          # in reflection', 92)
  call put('', 92)
  call put('_pd_spec_mounting                         # This field should be', 92)
  call put('                                          # used to give details of the', 92)
  call put('                                          # container.', 92)
  call put('; ?', 92)
  call put(';', 92)
  call put('', 92)
  call put('_pd_spec_mount_mode               ?       # options are ''reflection''', 92)
  call put('                                          # or ''transmission''', 92)
  call put('', 92)
  call put('_pd_spec_shape                    ?       # options are ''cylinder''', 92)
  call put('                                          # ''flat_sheet'' or ''irregular''', 92)
  call put('', 92)
  write(u,'(a)') '     '
  write(u,'(a)') '_diffrn_radiation_probe                x-rays '
  write(u,'(a)') 'loop_'
  write(u,'(a)') '_diffrn_radiation_wavelength_id'
  write(u,'(a)') '_diffrn_radiation_wavelength'
  write(u,'(a)') '_diffrn_radiation_wavelength_wt'
  write(u,'(a)') '  1  1.54056  1.0'
  write(u,'(a)') '  2  1.54439  0.5'
  write(u,'(a)') '     '
  write(u,'(a)') '#  The following profile R-factors are NOT CORRECTED for background'
  write(u,'(a)') '#  The sum is extended to all non-excluded points.'
  write(u,'(a)') '#  These are the current CIF standard'
  write(u,'(a)') ' '
  write(u,'(a,f12.4)') pad('_pd_proc_ls_prof_R_factor', 35), 5.25
  write(u,'(a,f12.4)') pad('_pd_proc_ls_prof_wR_factor', 35), 7.125
  write(u,'(a,f12.4)') pad('_pd_proc_ls_prof_wR_expected', 35), 4.5
  write(u,'(a)') ' '
  write(u,'(a)') '#  The following profile R-factors are CORRECTED for background'
  write(u,'(a)') '#  The sum is extended to all non-excluded points.'
  write(u,'(a)') '#  These items are not in the current CIF standard, but are defined above'
  write(u,'(a)') ' '
  write(u,'(a,f12.4)') pad('_pd_proc_ls_prof_cR_factor', 36), 11.5
  write(u,'(a,f12.4)') pad('_pd_proc_ls_prof_cwR_factor', 36), 12.75
  write(u,'(a,f12.4)') pad('_pd_proc_ls_prof_cwR_expected', 36), 8.0
  write(u,'(a)') ' '
  write(u,'(a)') '#  The following items are not in the CIF standard, but are defined above'
  write(u,'(a)') ' '
  write(u,'(a,f12.4)') pad('_pd_proc_ls_prof_chi2', 32), 2.507
  write(u,'(a,f12.4)') pad('_pd_proc_ls_prof_echi2', 32), 3.25
  write(u,'(a)') '  '
  call put('_pd_proc_ls_background_function', 34)
  call put(';   Refinora Background function number', 41)
  call put(';', 79)
  call put('', 79)
  call put('_exptl_absorpt_process_details', 79)
  call put(';   Refinora Absorption/surface roughness correction', 56)
  call put(' No correction is applied ?.', 79)
  call put(';', 79)
  call put('', 79)
  call put('_pd_proc_ls_profile_function', 79)
  call put(';', 79)
  call put(';', 79)
  call put('_pd_proc_ls_peak_cutoff 0.00500', 79)
  call put('_pd_calc_method  "   Rietveld Refinement"', 42)
  call put('', 79)
  call put('#---- raw/calc data loop -----', 33)
  write(u,'(a,f14.6)') pad('_pd_meas_2theta_range_min', 26), 10.0
  write(u,'(a,f14.6)') pad('_pd_meas_2theta_range_max', 26), 10.35
  write(u,'(a,f14.6)') pad('_pd_meas_2theta_range_inc', 26), 0.05
  write(u,'(a,f14.6)') pad('_pd_proc_2theta_range_min', 26), 10.0 - 0.02
  write(u,'(a,f14.6)') pad('_pd_proc_2theta_range_max', 26), 10.35 - 0.02
  write(u,'(a,f14.6)') pad('_pd_proc_2theta_range_inc', 26), 0.05
  write(u,'(a)') ' '
  write(u,'(a)') 'loop_'
  write(u,'(a)') '_pd_proc_point_id'
  call put('_pd_proc_2theta_corrected', 28)
  write(u,'(a)') '_pd_proc_intensity_total'
  write(u,'(a)') '_pd_calc_intensity_total'
  write(u,'(a)') '_pd_proc_intensity_bkg_calc'
  write(u,'(a)') ' '
  do i = 1, 8
    x = 10.0 + real(i - 1) * 0.05
    yc = 98.25 + 37.0 * real((i - 1)**2)
    bk = 95.5 - 0.5 * real(i - 1)
    row = ' '
    write(row(1:6), '(i6)') i
    write(row(10:17), '(f8.4)') x - 0.02
    write(row(21:), '(a,1x,2f18.4)') trim(sig(i)), yc, bk
    write(u,'(a)') row
  end do
  write(u,'(a,i7)') '_pd_proc_number_of_points', 8
  write(u,'(a)') ' '
  call put('loop_', 31)
  call put6('_refln_index_h', '_refln_index_k', '_refln_index_l', '_refln_mult', '_pd_refln_phase_id', &
                      '_refln_observed_status', '_refln_F_squared_meas', '_refln_F_squared_calc', &
                      '_refln_phase_calc', '_refln_d_spacing')
  write(u,'(3i4,2i3,2x,a,2x,2f14.4,f8.2,f10.5)') 1, 0, -2, 6, 1, 'o', 120.5, 118.25, 0.5 * 57.29578, 3.2
  write(u,'(3f7.2,2i3,2x,a,2x,2f14.4,f8.2,f10.5)') 1.5, 0.0, 0.0, 2, 1, 'o', 7.5, 8.0, -1.0 * 57.29578, 3.1
  write(u,'(3i4,2i3,2x,a,2x,2f14.4,f8.2,f10.5)') -3, 2, 1, 24, 12, 'o', 55.0, 54.5, 3.14159265 * 57.29578, 2.95
  write(u,'(3i4,2i3,2x,a,2x,2f14.4,f8.2,f10.5)') 0, 0, 4, 2, 12, 'o', 1.0, 1.0, 0.0, 2.5
  write(u,'(a)') ' '
  call put('# The following lines are used to test the character set of files sent by', 78)
  call put('# network email or other means. They are not part of the CIF data set.', 78)
  call put('# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789', 78)
  call put('# !@#$%^&*()_+{}:"~<>?|\-=[];''`,./', 35)
contains
  ! The text followed by blanks up to n columns.
  function pad(t, n) result(b)
    character(len=*), intent(in) :: t
    integer, intent(in) :: n
    character(len=n) :: b
    b = t
  end function pad
  subroutine put(t, n)
    character(len=*), intent(in) :: t
    integer, intent(in) :: n
    write(u,'(a)') pad(t, n)
  end subroutine put
  ! The item names of the reflection loop: six blanks and the name, 31 columns.
  subroutine put6(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10)
    character(len=*), intent(in) :: a1, a2, a3, a4, a5, a6, a7, a8, a9, a10
    call put('      ' // a1, 31); call put('      ' // a2, 31); call put('      ' // a3, 31)
    call put('      ' // a4, 31); call put('      ' // a5, 31); call put('      ' // a6, 31)
    call put('      ' // a7, 31); call put('      ' // a8, 31); call put('      ' // a9, 31)
    call put('      ' // a10, 31)
  end subroutine put6
end program expected_file
