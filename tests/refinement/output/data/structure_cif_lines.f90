! Expected computed lines of the structure CIF of the two-phase X-ray job of
! structure_cif_test.cpp: the atom-type rows of the four species (in single precision), the
! agreement and count lines of phase 1 and the measured and processed ranges of the pattern.
! gfortran structure_cif_lines.f90 -o lines && ./lines   (writes structure_cif_lines.txt)
program structure_cif_lines
  implicit none
  character(len=4) :: nam(4)
  real :: c(9, 4), fp(4), fpp(4), zero, thmin, thmax, step
  integer :: s
  character(len=40) :: t
  nam = (/ 'PB  ', 'S   ', 'O   ', 'FE  ' /)
  c(:, 1) = (/ 31.0617, 0.6902, 13.0637, 2.3576, 18.442, 8.618, 5.9696, 47.2579, 13.4118 /)
  c(:, 2) = (/ 6.9053, 1.4679, 5.2034, 22.2151, 1.4379, 0.2536, 1.5863, 56.172, 0.8669 /)
  c(:, 3) = (/ 3.0485, 13.2771, 2.2868, 5.7011, 1.5463, 0.3239, 0.867, 32.9089, 0.2508 /)
  c(:, 4) = (/ 11.7695, 4.7611, 7.3573, 0.3072, 3.5222, 15.3535, 2.3045, 76.8805, 1.0369 /)
  fp = (/ -4.071, 0.319, 0.047, -1.179 /)
  fpp = (/ 8.505, 0.557, 0.032, 3.204 /)
  zero = 0.05; thmin = 10.0; thmax = 110.0; step = 0.02
  open(1, file='structure_cif_lines.txt', status='replace')
  do s = 1, 4
    write(1, '(A4,6F10.5)') nam(s), c(1:6, s)
    write(1, '(4X,5F10.5)') c(7:9, s), fp(s), fpp(s)
  end do
  write(1, '(A,F12.4)') '_pd_proc_ls_prof_R_factor          ', 5.123
  write(1, '(A,F12.4)') '_pd_proc_ls_prof_wR_factor         ', 7.456
  write(1, '(A,F12.4)') '_pd_proc_ls_prof_wR_expected       ', 3.21
  write(1, '(A,F12.4)') '_pd_proc_ls_prof_cR_factor          ', 10.5
  write(1, '(A,F12.4)') '_pd_proc_ls_prof_cwR_factor         ', 12.25
  write(1, '(A,F12.4)') '_pd_proc_ls_prof_cwR_expected       ', 6.5
  write(1, '(A,F12.4)') '_pd_proc_ls_prof_chi2           ', 5.395
  write(1, '(A,F12.4)') '_pd_proc_ls_prof_echi2          ', 6.01
  write(1, '(A,F12.4)') '_refine_ls_R_I_factor           ', 4.56
  write(1, '(A,I12)') '_refine_ls_number_reflns          ', 421
  write(1, '(A,I12)') '_refine_ls_number_parameters      ', 27
  write(1, '(A,I12)') '_refine_ls_number_restraints      ', 5
  write(t, '(I6)') 5001
  write(1, '(A,A)') '_pd_meas_number_of_points         ', trim(adjustl(t))
  write(t, '(F12.5)') thmin
  write(1, '(A,A)') '_pd_meas_2theta_range_min         ', trim(adjustl(t))
  write(t, '(F12.5)') thmax
  write(1, '(A,A)') '_pd_meas_2theta_range_max         ', trim(adjustl(t))
  write(t, '(F12.6)') step
  write(1, '(A,A)') '_pd_meas_2theta_range_inc         ', trim(adjustl(t))
  write(1, '(A,F12.4)') '_pd_proc_2theta_range_min          ', thmin - zero
  write(1, '(A,F12.4)') '_pd_proc_2theta_range_max          ', thmax - zero
  write(1, '(A,F12.6)') '_pd_proc_2theta_range_inc          ', step
  write(1, '(A,F12.6)') '_pd_proc_wavelength                ', 1.54056
  close(1)
end program structure_cif_lines
